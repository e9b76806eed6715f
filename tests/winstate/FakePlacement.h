// SPDX-License-Identifier: GPL-3.0-or-later
// FakePlacement: a form's window and screen held in plain fields, for the window state store's
// tests and benchmarks, which have no toolkit.
#pragma once

#include "winstate/WinRstor.h"

#include <vector>

/// Bounds, state and monitors as fields that the tests set and read; the setters record what the
/// geometry rules asked for (Designed, Desktop).
class TFakePlacement : public TFormPlacement
{
public:
    int L = 100, T = 50, W = 640, H = 480;
    TWindowState State = TWindowState::wsNormal;
    bool Designed = false, Desktop = false;
    std::vector<TMonitorBounds> Screens = { { 0, 0, 1280, 1024 } };
    int Left() const override { return L; }
    int Top() const override { return T; }
    int Width() const override { return W; }
    int Height() const override { return H; }
    void SetLeft(int v) override { L = v; }
    void SetTop(int v) override { T = v; }
    void SetWidth(int v) override { W = v; }
    void SetHeight(int v) override { H = v; }
    TWindowState WindowState() const override { return State; }
    void SetWindowState(TWindowState s) override { State = s; }
    void SetPositionDesigned() override { Designed = true; }
    void SetDefaultMonitorDesktop() override { Desktop = true; }
    std::vector<TMonitorBounds> Monitors() const override { return Screens; }
};
