// SPDX-License-Identifier: GPL-3.0-or-later
// ChartAccessible: the chart as screen readers see it, a list of its ranked entries.
#include "Chart.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <vector>

#include "toolkit/AccessibleChildren.h"
#include "toolkit/QtApplication.h"

namespace {

// One point of the chart; it reads the chart afresh on every question, so that it follows a
// re-ranking, and is invalid once its index lies beyond the points.
class TChartItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    TChartItemAccessible(TChart *chart, int index)
        : FChart(chart)
        , FIndex(index)
    {
    }

    // Valid only while the chart widget still exists, because the QPointer clears when the chart
    // is destroyed, and while the index is below the series count. A point with index 5 becomes
    // invalid once the chart holds 5 points or fewer.
    bool isValid() const override { return FChart && FIndex < FChart->Series().Count(); }
    QObject *object() const override { return nullptr; }
    // The window is the native handle of the chart's top-level widget, looked up on each call.
    QWindow *window() const override { return FChart ? FChart->window()->windowHandle() : nullptr; }
    // The parent is asked of Qt on every call and never stored, so it follows the chart's own
    // interface.
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(FChart); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        // Only the Name text is answered, from the chart's wording for this entry. Description,
        // value and every other kind come back empty, as they do once the item is invalid.
        return isValid() && t == QAccessible::Name ? FChart->AccessibleText(FIndex) : QString();
    }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        // The legend entry's rectangle is tried first and the bar's rectangle second. When neither
        // shows, the result is an empty QRect. Only the top-left corner is mapped to screen
        // coordinates, and the size is kept in widget pixels.
        QRect r = FChart->LegendItemRect(FIndex);
        if (r.isEmpty())
            r = FChart->BarRect(FIndex);
        return r.isEmpty() ? QRect() : QRect(FChart->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        // Focusable and selectable are set before the validity test, so even an invalid item still
        // reports them.
        QAccessible::State s;
        s.focusable = true;
        s.selectable = true;
        if (!isValid())
            return s;
        // The selected entry is the chart's current index. It also counts as focused only while
        // the chart widget itself has focus.
        s.selected = FChart->CurrentIndex() == FIndex;
        s.focused = s.selected && FChart->hasFocus();
        s.invisible = !FChart->isVisible();
        // This is the same test rect() makes: with neither a legend rectangle nor a bar rectangle,
        // the entry has nowhere on screen.
        s.offscreen = FChart->LegendItemRect(FIndex).isEmpty() && FChart->BarRect(FIndex).isEmpty();
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the action interface is offered, and any other interface type yields null.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return { pressAction(), showMenuAction(), setFocusAction() }; }
    void doAction(const QString &name) override
    {
        if (!isValid())
            return;
        // Setting focus happens at once and in this order: the window is raised, the chart takes
        // focus, and then this entry becomes current.
        if (name == setFocusAction()) {
            FChart->activateWindow();
            FChart->setFocus(Qt::OtherFocusReason);
            FChart->SetCurrentIndex(FIndex);
            return;
        }
        // After this call returns: a menu or a message box must not block the screen reader's
        // request.
        QPointer<TChart> chart = FChart;
        // The chart, index, menu flag and point are captured by value because this interface may
        // be gone when the timer fires. Any name other than showMenu, unknown names included,
        // activates the item.
        const int index = FIndex;
        const bool menu = name == showMenuAction();
        // The menu opens at the centre of the item's screen rectangle. An item that has no
        // rectangle gives the centre of an empty QRect.
        const QPoint at = rect().center();
        // The chart serves as the timer's context, and the guarded pointer is tested again inside,
        // so a chart deleted before the event loop runs the call is left alone.
        QTimer::singleShot(0, chart, [chart, index, menu, at] {
            if (!chart)
                return;
            if (menu)
                chart->ShowItemMenu(index, at);
            else
                chart->ActivateItem(index);
        });
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<TChart> FChart;
    int FIndex;
};

// The chart: a list named by its title whose children are its points (the legend's scroll bar is
// left out: the list's own items already reach every entry).
class TChartAccessible : public QAccessibleWidget
{
public:
    explicit TChartAccessible(TChart *chart)
        : QAccessibleWidget(chart, QAccessible::List)
    {
    }
    // The static_cast holds because ChartFactory creates this interface only for widgets whose
    // class name is TChart.
    TChart *Chart() const { return static_cast<TChart *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString name = QAccessibleWidget::text(t); // an accessible name set on the widget wins
            // When no accessible name is set on the widget, the chart's title is used, converted
            // to a QString.
            return name.isEmpty() ? ToQString(Chart()->Title()) : name;
        }
        return QAccessibleWidget::text(t);
    }
    // There is one child per series point, counted afresh on each call so that the list follows
    // changes in the data.
    int childCount() const override { return Chart()->Series().Count(); }
    QAccessibleInterface *child(int index) const override
    {
        // The current count and a lambda are handed to FChildren, and the lambda builds a new item
        // interface for index i.
        return FChildren.Child(index, childCount(), [this](int i) { return new TChartItemAccessible(Chart(), i); });
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return FChildren.IndexOf(child, childCount());
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The screen point is mapped into chart coordinates. The legend is hit-tested before the
        // bars, and a miss on both passes -1 on to child() unchanged.
        const QPoint pos = Chart()->mapFromGlobal(QPoint(x, y));
        int index = Chart()->LegendItemAt(pos);
        if (index < 0)
            index = Chart()->BarAt(pos);
        return child(index);
    }
    QAccessibleInterface *focusChild() const override
    {
        // Only the current point is reported as focused, and only while the chart has keyboard
        // focus. Otherwise there is no focus child.
        return Chart()->hasFocus() ? child(Chart()->CurrentIndex()) : nullptr;
    }

private:
    // It is mutable so that the const child() and indexOfChild() overrides can use it.
    mutable TAccessibleChildren FChildren;
};

QAccessibleInterface *ChartFactory(const QString &className, QObject *object)
{
    // The match is on the class name that Qt passes to accessibility factories, and it is limited
    // to widgets.
    if (className == QLatin1String("TChart") && object && object->isWidgetType())
        return new TChartAccessible(static_cast<TChart *>(object));
    return nullptr;
}

} // namespace

void InstallChartAccessibility()
{
    // The function-local static runs the lambda only once, so repeated calls install the factory a
    // single time.
    static const bool installed = [] {
        QAccessible::installFactory(ChartFactory);
        return true;
    }();
    (void)installed;
}
