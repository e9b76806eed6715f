// SPDX-License-Identifier: GPL-3.0-or-later
#include "BarItems.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QWidget>

#include "toolkit/QtText.h"

namespace {

// Adds a caption label and `control` side by side to `bar` as one toolbar widget (after a
// separator when `beginGroup`) and returns its action. The control is named `name`; the caption
// trimmed is the hint of the control and of the label beside it.
QAction *AddCaptioned(QToolBar *bar, const std::string &name, const QString &caption, QWidget *control, bool beginGroup)
{
    // The separator goes in front of the box, so the group begins with this captioned control.
    if (beginGroup)
        bar->addSeparator();
    control->setObjectName(ToQString(name));
    control->setToolTip(caption.trimmed());
    // The box has no parent until addWidget hands it to the toolbar; label and control become its
    // children, so the toolbar deletes them with it.
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(4);
    auto *label = new QLabel(caption, box);
    // As its buddy, the label passes a mnemonic in its caption on to the control.
    label->setBuddy(control);
    layout->addWidget(label);
    control->setParent(box);
    layout->addWidget(control);
    box->setToolTip(caption.trimmed());
    // Screen readers get the caption without its colon: "Files count:" is read as "Files count".
    control->setAccessibleName(caption.trimmed().remove(QLatin1Char(':')));
    // Fixed horizontally, so the box keeps the width of its label and control instead of
    // stretching along the bar.
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    QAction *action = bar->addWidget(box);
    // The widget action carries the caption too, so TBarItem::Caption can read it back.
    action->setText(caption);
    return action;
}

} // namespace

QIcon DesktopIcon(const QString &themeName, QStyle::StandardPixmap fallback)
{
    if (QIcon::hasThemeIcon(themeName))
        return QIcon::fromTheme(themeName);
    const QIcon own = QApplication::style()->standardIcon(fallback);
    QIcon icon;
    // Each size the style can draw is framed on its own, so every size of the icon gets a halo one
    // device pixel wide.
    for (int size : { 16, 22, 24, 32, 48 }) {
        const QPixmap plain = own.pixmap(QSize(size, size));
        if (plain.isNull())
            continue;
        const qreal dpr = plain.devicePixelRatio();
        // The halo: the icon's shape in a light colour, one pixel around it.
        QImage halo(plain.size(), QImage::Format_ARGB32_Premultiplied);
        halo.fill(Qt::transparent);
        halo.setDevicePixelRatio(dpr);
        {
            QPainter p(&halo);
            // The shape is drawn at the nine offsets of a 3 by 3 grid, one device pixel apart (dx
            // / dpr in logical units), which widens it by a pixel on every side.
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    p.drawPixmap(QPointF(dx / dpr, dy / dpr), plain);
            // SourceIn keeps the alpha of what was drawn and replaces its colour, so the widened
            // shape becomes a near-white, slightly translucent silhouette.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(QRectF(QPointF(0, 0), plain.deviceIndependentSize()), QColor(255, 255, 255, 220));
        }
        QPixmap framed = QPixmap::fromImage(halo);
        framed.setDevicePixelRatio(dpr);
        {
            QPainter p(&framed);
            // The plain icon drawn on top leaves only the one-pixel ring of the halo visible.
            p.drawPixmap(QPointF(0, 0), plain);
        }
        icon.addPixmap(framed);
    }
    // If the style gave no pixmap at any of the sizes, its icon is returned without a halo.
    return icon.isNull() ? own : icon;
}

TBarItem::TBarItem(TComponent *owner, const std::string &name)
    : TComponent(owner)
{
    SetName(name);
}

bool TBarItem::Enabled() const
{
    // FAction is a QPointer, so it reads as null once Qt deletes the action; the item then reports
    // disabled and an empty caption.
    return FAction && FAction->isEnabled();
}

void TBarItem::SetEnabled(bool value)
{
    if (FAction)
        FAction->setEnabled(value);
}

std::string TBarItem::Caption() const
{
    return FAction ? FromQString(FAction->text()) : std::string();
}

TBarButton::TBarButton(
    TComponent *owner, const std::string &name, QToolBar *bar, const QString &caption, bool beginGroup)
    : TBarItem(owner, name)
{
    if (beginGroup)
        bar->addSeparator();
    FAction = bar->addAction(caption);
    FAction->setObjectName(ToQString(name));
    FAction->setToolTip(caption);
    // The handler is looked up at each click, so SetOnClick may come after construction. With
    // FAction as the context object, the connection ends when the action is deleted.
    QObject::connect(FAction, &QAction::triggered, FAction, [this] {
        if (FOnClick)
            FOnClick();
    });
}

TBarEdit::TBarEdit(
    TComponent *owner, const std::string &name, QToolBar *bar, const QString &caption, int width, bool beginGroup)
    : TBarItem(owner, name)
{
    FEditor = new QLineEdit;
    FEditor->setFixedWidth(width);
    FAction = AddCaptioned(bar, name, caption, FEditor, beginGroup);
}

std::string TBarEdit::Text() const
{
    return FEditor ? FromQString(FEditor->text()) : std::string();
}

void TBarEdit::SetText(const std::string &text)
{
    if (FEditor)
        FEditor->setText(ToQString(text));
}

TBarCombo::TBarCombo(TComponent *owner, const std::string &name, QToolBar *bar, const QString &caption, int width,
    const QStringList &items, bool beginGroup)
    : TBarItem(owner, name)
{
    FCombo = new QComboBox;
    FCombo->setEditable(false);
    FCombo->addItems(items);
    FCombo->setMinimumWidth(width);
    FAction = AddCaptioned(bar, name, caption, FCombo, beginGroup);
    // This must follow AddCaptioned, which sets the combo's accessible name from the caption.
    FCombo->view()->setAccessibleName(FCombo->accessibleName()); // its drop-down list
    QObject::connect(FCombo, &QComboBox::currentIndexChanged, FCombo, [this](int) {
        if (FOnChange)
            FOnChange();
    });
}

int TBarCombo::ItemIndex() const
{
    return FCombo ? FCombo->currentIndex() : -1;
}

void TBarCombo::SetItemIndex(int index)
{
    if (FCombo) {
        // Blocks currentIndexChanged for this one change, so setting the index from code does not
        // fire OnChange.
        QSignalBlocker quiet(FCombo);
        FCombo->setCurrentIndex(index);
    }
}

TBarGroup::TBarGroup(TComponent *owner, const std::string &name, std::vector<TBarItem *> members)
    : TComponent(owner)
    , FMembers(std::move(members))
{
    SetName(name);
}

void TBarGroup::SetEnabled(bool value)
{
    // Remembered for Enabled(). A member changed on its own later does not update it.
    FEnabled = value;
    for (auto *item : FMembers)
        item->SetEnabled(value);
}
