// SPDX-License-Identifier: GPL-3.0-or-later
#include "RadioGroup.h"

#include <QRadioButton>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(const QString &title, QWidget *parent)
    : QGroupBox(title, parent)
    , FLayout(new QVBoxLayout(this))
{
    // The group is exclusive, so checking one button unchecks the others.
    FGroup.setExclusive(true);
    // Only user clicks emit idClicked. Programmatic changes are signalled by SetItemIndex itself.
    connect(&FGroup, &QButtonGroup::idClicked, this, &TRadioGroup::ItemIndexChanged);
}

QStringList TRadioGroup::Items() const
{
    QStringList out;
    for (QAbstractButton *b : FGroup.buttons())
        out << b->text();
    return out;
}

void TRadioGroup::SetItems(const QStringList &items)
{
    // Each old button is taken out of the group before it is deleted. The new buttons then get ids
    // from 0, so each id equals the item's position.
    for (QAbstractButton *b : FGroup.buttons()) {
        FGroup.removeButton(b);
        delete b;
    }
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        FLayout->addWidget(b);
        // For example, the third item gets id 2, and ItemIndex() returns 2 when it is chosen.
        FGroup.addButton(b, i);
    }
}

int TRadioGroup::ItemIndex() const
{
    return FGroup.checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    if (QAbstractButton *b = FGroup.button(index)) {
        b->setChecked(true);
    } else if (QAbstractButton *checked = FGroup.checkedButton()) {
        FGroup.setExclusive(false); // an exclusive group does not let its last choice go
        checked->setChecked(false);
        FGroup.setExclusive(true);
    }
    // The signal is emitted even when nothing changed. An index outside the items emits -1.
    emit ItemIndexChanged(ItemIndex());
}
