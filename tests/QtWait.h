// SPDX-License-Identifier: GPL-3.0-or-later
// QtWait: waiting in Qt tests while the event loop (and the workers' synchronous calls) keep running,
// and answering the message boxes that open meanwhile.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>

/// Processes events until `done` holds or `ms` pass; returns `done()`.
inline bool WaitUntil(const std::function<bool()> &done, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QTest::qWait(5);
    return done();
}

/// Runs `action` while answering every message box it opens with `button` (or closing it when the
/// box has no such button); returns the boxes' texts in the order they opened.
inline QStringList AnswerBoxes(QMessageBox::StandardButton button, const std::function<void()> &action)
{
    QStringList texts;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            texts << box->text();
            if (QAbstractButton *b = box->button(button))
                b->click();
            else
                box->reject();
        }
    });
    answer.start(10);
    action();
    answer.stop();
    return texts;
}
