// SPDX-License-Identifier: GPL-3.0-or-later
// LiteralList: the reference ranking of the tests, kept literal and slow.
#pragma once

#include <cctype>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/// The ranking exactly as the list defines it, kept literal and slow: records are inserted one by
/// one after a binary search, and sorted by the recursive quicksort with the middle record as pivot.
/// Modes as TFilesList numbers them (0 none, 1 name, 2 size, 3 time).
struct TLiteralRecord
{
    std::int64_t Size = 0;
    std::int64_t Stamp = 0;
    std::string Name;
    int Id = 0;
};

class TLiteralList
{
public:
    explicit TLiteralList(int mode)
        : FMode(mode)
    {
    }
    std::vector<TLiteralRecord> Items;

    int Compare(const TLiteralRecord &a, const TLiteralRecord &b) const
    {
        if (FMode == 1) {
            for (size_t i = 0;; ++i) {
                int ca = i < a.Name.size() ? std::tolower(static_cast<unsigned char>(a.Name[i])) : 0;
                int cb = i < b.Name.size() ? std::tolower(static_cast<unsigned char>(b.Name[i])) : 0;
                if (ca != cb)
                    return ca < cb ? -1 : 1;
                if (ca == 0)
                    return 0;
            }
        }
        if (FMode == 2)
            return a.Size < b.Size ? 1 : (a.Size > b.Size ? -1 : 0);
        if (FMode == 3)
            return a.Stamp < b.Stamp ? 1 : (a.Stamp > b.Stamp ? -1 : 0);
        return 0;
    }
    void Add(const TLiteralRecord &r)
    {
        int lo = 0, hi = static_cast<int>(Items.size()) - 1;
        while (hi >= lo) {
            int mid = (lo + hi) / 2;
            if (Compare(Items[mid], r) < 0)
                lo = mid + 1;
            else
                hi = mid - 1;
        }
        Items.insert(Items.begin() + (FMode == 0 ? static_cast<int>(Items.size()) : lo), r);
    }
    void QuickSort(int L, int R)
    {
        int I;
        do {
            I = L;
            int J = R;
            const TLiteralRecord P = Items[(L + R) / 2];
            do {
                while (Compare(Items[I], P) < 0)
                    ++I;
                while (Compare(Items[J], P) > 0)
                    --J;
                if (I <= J) {
                    std::swap(Items[I], Items[J]);
                    ++I;
                    --J;
                }
            } while (I <= J);
            if (L < J)
                QuickSort(L, J);
            L = I;
        } while (I < R);
    }
    void Sort()
    {
        if (!Items.empty())
            QuickSort(0, static_cast<int>(Items.size()) - 1);
    }
    void SetMode(int mode)
    {
        if (mode != FMode) {
            FMode = mode;
            Sort();
        }
    }

private:
    int FMode;
};

/// The records' ids in the list's order.
inline std::vector<int> Ids(const TLiteralList &list)
{
    std::vector<int> ids;
    for (const auto &r : list.Items)
        ids.push_back(r.Id);
    return ids;
}
