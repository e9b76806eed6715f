// SPDX-License-Identifier: GPL-3.0-or-later
// UnnamedControls: the controls under a window that a screen reader would announce without a name.
#pragma once

#include <QAccessible>
#include <QStringList>
#include <QWidget>

/// Whether a screen reader announces an element of `role` as a control the user acts on.
inline bool IsControlRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::PageTab:
    case QAccessible::ProgressBar:
    case QAccessible::Slider:
        return true;
    default:
        return false;
    }
}

/// Walks the accessibility tree under `root` and lists every visible control (button, check box,
/// edit, combo box, list, tab, progress bar, ...) whose accessible name is empty, each as
/// "role object-name" so that a failure says which one.
inline QStringList UnnamedControls(QWidget *root)
{
    QStringList unnamed;
    const auto visit = [&](auto &&self, QAccessibleInterface *node, int depth) -> void {
        if (!node || depth > 40 || node->state().invisible)
            return;
        if (IsControlRole(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << QStringLiteral("role %1 %2")
                           .arg(static_cast<int>(node->role()))
                           .arg(node->object() ? node->object()->objectName() + QLatin1Char(' ')
                                       + QString::fromLatin1(node->object()->metaObject()->className())
                                               : QStringLiteral("(item)"));
        for (int i = 0; i < node->childCount() && i < 200; ++i)
            self(self, node->child(i), depth + 1);
    };
    visit(visit, QAccessible::queryAccessibleInterface(root), 0);
    return unnamed;
}
