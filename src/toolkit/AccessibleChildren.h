// SPDX-License-Identifier: GPL-3.0-or-later
// AccessibleChildren: TAccessibleChildren, the entries a widget shows screen readers, each made the first time one
// is asked for.
#pragma once

#include <QAccessible>

#include <cstddef>
#include <vector>

/// The child interfaces of a widget's accessible interface, made on first request, registered with
/// Qt and deleted with their holder. Their number may change: a child reads its widget afresh on
/// every question and is invalid while its index lies beyond the entries.
class TAccessibleChildren
{
public:
    TAccessibleChildren() = default;
    TAccessibleChildren(const TAccessibleChildren &) = delete;
    TAccessibleChildren &operator=(const TAccessibleChildren &) = delete;
    ~TAccessibleChildren()
    {
        for (QAccessible::Id id : FItems)
            QAccessible::deleteAccessibleInterface(id);
    }

    /// Child `index` of `count`, made by `make(index)` (a new interface, owned from then on) the
    /// first time it or a later one is asked for; nullptr outside 0 .. count - 1.
    template<typename TMake> QAccessibleInterface *Child(int index, int count, TMake make)
    {
        if (index < 0 || index >= count)
            return nullptr;
        while (static_cast<int>(FItems.size()) <= index)
            FItems.push_back(QAccessible::registerAccessibleInterface(make(static_cast<int>(FItems.size()))));
        return QAccessible::accessibleInterface(FItems[static_cast<std::size_t>(index)]);
    }
    /// The index of `child` among the first `count` children, or -1.
    int IndexOf(const QAccessibleInterface *child, int count) const
    {
        for (std::size_t i = 0; i < FItems.size() && static_cast<int>(i) < count; ++i)
            if (QAccessible::accessibleInterface(FItems[i]) == child)
                return static_cast<int>(i);
        return -1;
    }

private:
    std::vector<QAccessible::Id> FItems;
};
