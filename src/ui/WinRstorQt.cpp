// SPDX-License-Identifier: GPL-3.0-or-later
// WinRstorQt: the store's bridge to Qt forms: window geometry, controls as components and one table of
// rules for the values of control classes.
#include "WinRstorQt.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>

#include <algorithm>

#include "toolkit/QtApplication.h"
#include "toolkit/RadioGroup.h"

// One entry per screen, in the order QGuiApplication::screens() gives them: the full geometry and
// the available geometry, both in logical (device-independent) pixels, plus the screen's device
// pixel ratio.
std::vector<TQtScreenArea> QtScreenAreas()
{
    std::vector<TQtScreenArea> out;
    for (QScreen *screen : QGuiApplication::screens())
        out.push_back({ screen->geometry(), screen->availableGeometry(), screen->devicePixelRatio() });
    return out;
}

std::vector<TMonitorBounds> QtMonitors()
{
    std::vector<TMonitorBounds> out;
    for (const TQtScreenArea &screen : QtScreenAreas()) {
        QRect g = DeviceGeometry(screen);
        out.push_back({ g.x(), g.y(), g.width(), g.height() });
    }
    return out;
}

// --- geometry --------------------------------------------------------------------------------

QRect DeviceGeometry(const TQtScreenArea &screen)
{
    // The origin is kept as it is and only the size is multiplied by the ratio, which Qt rounds.
    // This is the frame that ToDevicePixels and FromDevicePixels map into and out of.
    return QRect(screen.Geometry.topLeft(), screen.Geometry.size() * screen.Ratio);
}

// Scales the rectangle's offset from the screen's origin, not its absolute position, so a window
// on a secondary screen stays anchored to that screen. Example: origin (1920,0), ratio 2, rect
// (2020,50) of 300x200 gives (2120,100) of 600x400.
QRect ToDevicePixels(const TQtScreenArea &screen, const QRect &rect)
{
    const QPoint origin = screen.Geometry.topLeft();
    return QRect(origin + (rect.topLeft() - origin) * screen.Ratio, rect.size() * screen.Ratio);
}

// The inverse of ToDevicePixels for the same screen. Offset and size are divided by the ratio and
// rounded, so with a fractional ratio a round trip can move a value by a pixel.
QRect FromDevicePixels(const TQtScreenArea &screen, const QRect &rect)
{
    const QPoint origin = screen.Geometry.topLeft();
    return QRect(origin + (rect.topLeft() - origin) / screen.Ratio, rect.size() / screen.Ratio);
}

// Returns the index of the screen that overlaps `rect` the most. When no screen overlaps it,
// returns the screen whose centre is nearest by Manhattan distance. On equal overlap the earlier
// screen wins, because the comparison is strict. Returns -1 only for an empty list. `devicePixels`
// chooses whether `rect` is compared with the device geometry or the logical geometry.
int ScreenOf(const std::vector<TQtScreenArea> &screens, const QRect &rect, bool devicePixels)
{
    int best = -1;
    long long bestArea = 0, bestDistance = 0;
    for (size_t i = 0; i < screens.size(); ++i) {
        const QRect g = devicePixels ? DeviceGeometry(screens[i]) : screens[i].Geometry;
        const QRect common = g.intersected(rect);
        const long long area = common.isEmpty() ? 0 : 1LL * common.width() * common.height();
        const long long distance = (g.center() - rect.center()).manhattanLength();
        // A screen with no overlap never replaces one that has some overlap. Distance breaks ties
        // only while no overlap has been found.
        if (best < 0 || area > bestArea || (area == 0 && bestArea == 0 && distance < bestDistance)) {
            best = static_cast<int>(i);
            bestArea = area;
            bestDistance = distance;
        }
    }
    return best;
}

// Takes `wanted` in device pixels and returns a logical client rectangle that fits, together with
// `frame` (outer size minus client size), inside the available area of the screen `wanted`
// overlaps most. `wanted` comes back unchanged when there are no screens. Example: available area
// (0,0) of 1920x1040, window (1800,100) of 400x300, frame 0x30. The outer size is 400x330, so left
// is clamped to at most 1520 and the result is (1520,100) of 400x300.
QRect FittedGeometry(const std::vector<TQtScreenArea> &screens, const QRect &wanted, const QSize &frame)
{
    const int index = ScreenOf(screens, wanted, true);
    if (index < 0)
        return wanted;
    const TQtScreenArea &screen = screens[static_cast<size_t>(index)];
    const QRect window = FromDevicePixels(screen, wanted);
    const QRect &area = screen.Available;
    // Negative frame components count as zero.
    const QSize extra = frame.expandedTo(QSize(0, 0));
    // Bounding the outer size by the area keeps std::clamp's upper limit at or above its lower
    // limit, which std::clamp requires.
    const QSize outer = (window.size() + extra).boundedTo(area.size());
    const QPoint topLeft(std::clamp(window.left(), area.left(), area.right() + 1 - outer.width()),
        std::clamp(window.top(), area.top(), area.bottom() + 1 - outer.height()));
    // The frame is taken off again, and the client size is kept at least 1x1 even when the frame
    // alone fills the area.
    return QRect(topLeft, (outer - extra).expandedTo(QSize(1, 1)));
}

TQtFormPlacement::TQtFormPlacement(QWidget *window)
    : FWindow(window)
    , FMonitors(QtMonitors)
    , FScreens(QtScreenAreas)
{
}

// The window's position and size in device pixels of the screen it overlaps most. Without a window
// the result is an empty QRect. Without screens it is the logical rectangle, unscaled.
QRect TQtFormPlacement::DeviceRect() const
{
    if (!FWindow)
        return QRect();
    const QRect rect(FWindow->pos(), FWindow->size());
    const std::vector<TQtScreenArea> screens = FScreens ? FScreens() : std::vector<TQtScreenArea>();
    const int index = ScreenOf(screens, rect, false);
    return index < 0 ? rect : ToDevicePixels(screens[static_cast<size_t>(index)], rect);
}

// FWanted holds the requested device rectangle. It is refreshed from the window only when the
// window has moved or resized since the last Place. Otherwise successive setters build on the
// earlier request even after a fit clamped it. Example: SetWidth(5000) is clamped to the screen,
// and a following SetLeft(10) still asks for width 5000 and refits.
void TQtFormPlacement::Place(const std::function<void(QRect &)> &change)
{
    if (!FWindow)
        return;
    if (QRect(FWindow->pos(), FWindow->size()) != FPlaced)
        FWanted = DeviceRect();
    change(FWanted);
    const QRect fitted = FittedGeometry(FScreens ? FScreens() : std::vector<TQtScreenArea>(), FWanted,
        FWindow->frameGeometry().size() - FWindow->size());
    FWindow->move(fitted.topLeft());
    FWindow->resize(fitted.size());
    // Records the window's actual position and size after fitting. A later Place compares against
    // this to notice moves made outside this class.
    FPlaced = QRect(FWindow->pos(), FWindow->size());
}

// Left, Top, Width and Height read the window each time through DeviceRect, so they report where
// it is now, not what FWanted last asked for.
int TQtFormPlacement::Left() const
{
    return DeviceRect().left();
}

int TQtFormPlacement::Top() const
{
    return DeviceRect().top();
}

int TQtFormPlacement::Width() const
{
    return DeviceRect().width();
}

int TQtFormPlacement::Height() const
{
    return DeviceRect().height();
}

void TQtFormPlacement::SetLeft(int value)
{
    // moveLeft keeps the width, and setWidth below keeps the left edge. Each setter changes only
    // its own coordinate of the request.
    Place([value](QRect &r) { r.moveLeft(value); });
}

void TQtFormPlacement::SetTop(int value)
{
    Place([value](QRect &r) { r.moveTop(value); });
}

void TQtFormPlacement::SetWidth(int value)
{
    Place([value](QRect &r) { r.setWidth(value); });
}

void TQtFormPlacement::SetHeight(int value)
{
    Place([value](QRect &r) { r.setHeight(value); });
}

// When both flags are set, minimized is reported in preference to maximized.
TWindowState TQtFormPlacement::WindowState() const
{
    if (!FWindow)
        return TWindowState::wsNormal;
    Qt::WindowStates s = FWindow->windowState();
    if (s & Qt::WindowMinimized)
        return TWindowState::wsMinimized;
    if (s & Qt::WindowMaximized)
        return TWindowState::wsMaximized;
    return TWindowState::wsNormal;
}

void TQtFormPlacement::SetWindowState(TWindowState state)
{
    if (!FWindow)
        return;
    // Only the minimized and maximized flags are cleared. Other state flags, such as full screen,
    // are kept as they were.
    Qt::WindowStates s = FWindow->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == TWindowState::wsMinimized)
        s |= Qt::WindowMinimized;
    else if (state == TWindowState::wsMaximized)
        s |= Qt::WindowMaximized;
    FWindow->setWindowState(s);
}

std::vector<TMonitorBounds> TQtFormPlacement::Monitors() const
{
    // Empty when no monitor provider is set.
    return FMonitors ? FMonitors() : std::vector<TMonitorBounds>();
}

// --- controls as components ------------------------------------------------------------------

TQtControl::TQtControl(QObject *object)
    : TComponent(nullptr)
    , FObject(object)
{
    // Without an owner the wrapper is not a child of any form component. Its name is the Qt
    // object's name, which the store uses as the value's key.
    SetName(FromQString(object->objectName()));
}

std::string TQtControl::ClassName() const
{
    // The Qt class name of the wrapped object, for example "QLineEdit". "TQtControl" is returned
    // when the wrapper holds no object.
    return FObject ? FObject->metaObject()->className() : "TQtControl";
}

QObject *QtObjectOf(const TComponent *component)
{
    auto *control = dynamic_cast<const TQtControl *>(component);
    // nullptr for any component that is not a TQtControl, so other components get no Qt class
    // rule.
    return control ? control->Object() : nullptr;
}

TQtWinStateBridge::TQtWinStateBridge(QWidget *form)
    : FForm(form)
    , FPlacement(form)
{
}

TFormPlacement *TQtWinStateBridge::Placement()
{
    // nullptr when the bridge was built without a form widget.
    return FForm ? &FPlacement : nullptr;
}

void TQtWinStateBridge::Collect(QObject *parent, std::vector<TComponent *> &out)
{
    // Depth-first over the QObject tree. An object with an empty name, or one starting with "qt_",
    // is not wrapped, but its children are still visited. An embedded form is skipped together
    // with its whole subtree, because `continue` comes before the recursion.
    for (QObject *child : parent->children()) {
        if (dynamic_cast<TForm *>(child))
            continue; // an embedded form keeps its own store
        const QString name = child->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_"))) {
            // FControls owns the wrappers, and `out` only borrows pointers to them.
            FControls.push_back(std::make_unique<TQtControl>(child));
            out.push_back(FControls.back().get());
        }
        Collect(child, out);
    }
}

std::vector<TComponent *> TQtWinStateBridge::ValueComponents(TForm &form)
{
    // The base class's components come first, then the form's Qt controls.
    std::vector<TComponent *> out = TWinStateBridge::ValueComponents(form);
    // Wrappers from the previous call are destroyed here. Pointers returned earlier must therefore
    // not be used after a new call.
    FControls.clear();
    if (FForm)
        Collect(FForm, out);
    return out;
}

// --- the class rules -------------------------------------------------------------------------

namespace {

std::string Num(int i)
{
    // Decimal text of an index, used to build keys such as "List1_3".
    return std::to_string(i);
}

bool IsCheckList(const QListWidget *list)
{
    // A list counts as a check list if it has the dynamic property "checkList" set true, or if any
    // item carries check-state data. An empty list without the property is not one.
    if (list->property("checkList").toBool())
        return true;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::CheckStateRole).isValid())
            return true;
    return false;
}

/// The data grid's model when its table is open ("active"), else nullptr.
QSqlTableModel *ActiveTable(QTableView *view)
{
    auto *model = qobject_cast<QSqlTableModel *>(view->model());
    // nullptr also when the table name is empty or the database is closed.
    if (!model || model->tableName().isEmpty() || !model->database().isOpen())
        return nullptr;
    return model;
}

QStringList MemoLines(const QPlainTextEdit *memo)
{
    QString text = memo->toPlainText();
    // Empty text gives no lines rather than one empty line. Text ending in a newline, such as
    // "a\n", gives ["a", ""].
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

/// Suspends a widget's painting for the lifetime of the object.
class TUpdatesSuspended
{
public:
    // Remembers the earlier state, so nested suspensions restore it correctly in reverse order.
    explicit TUpdatesSuspended(QWidget *w)
        : FWidget(w)
        , FWas(w->updatesEnabled())
    {
        w->setUpdatesEnabled(false);
    }
    ~TUpdatesSuspended() { FWidget->setUpdatesEnabled(FWas); }
    // Copying is deleted, since each copy would restore the widget on destruction.
    TUpdatesSuspended(const TUpdatesSuspended &) = delete;
    TUpdatesSuspended &operator=(const TUpdatesSuspended &) = delete;

private:
    QWidget *FWidget;
    bool FWas;
};

/// Where one control's value lives in the store: `Section` (the form's section) and `Name` (the
/// control's name) for a single value, `ListSection` (Section + "\\" + Name) for a list of items and
/// `IndexSection` (ListSection + "idx") for the current item's index.
struct TValueSlot
{
    // Example: section "Main" and name "List1" give ListSection Main\List1 and IndexSection
    // Main\List1idx ("\\" is a single backslash).
    TValueSlot(TWinRestorer &store, const std::string &section, const std::string &name)
        : Store(store)
        , Section(section)
        , Name(name)
        , ListSection(section + "\\" + name)
        , IndexSection(section + "\\" + name + "idx")
    {
    }

    /// Replaces the list section with `items`: their count and one value per item.
    void WriteList(const QStringList &items) const
    {
        // Erasing first removes the item keys left over from an earlier, longer list.
        Store.EraseSection(ListSection);
        Store.WriteInteger(ListSection, Name + "_Count", static_cast<int>(items.size()));
        for (int i = 0; i < items.size(); ++i)
            Store.WriteString(ListSection, Name + "_" + Num(i), FromQString(items[i]));
    }

    /// The first `count` items of the list section ("" for a missing one).
    QStringList ReadItems(int count) const
    {
        QStringList items;
        for (int i = 0; i < count; ++i)
            items << ToQString(Store.ReadString(ListSection, Name + "_" + Num(i), ""));
        return items;
    }

    TWinRestorer &Store;
    // A reference: the slot must not outlive the section string it was built from.
    const std::string &Section;
    const std::string Name, ListSection, IndexSection;
};

// Each control class's pair: Write stores the control's value, Read gives it back (keeping the
// control's own value where the store has none).

void WriteTabs(const TValueSlot &v, QTabWidget *tabs)
{
    // Stores the object name of the current page, or "" when there is none.
    v.Store.WriteString(
        v.Section, v.Name, tabs->currentWidget() ? FromQString(tabs->currentWidget()->objectName()) : "");
}

void ReadTabs(const TValueSlot &v, QTabWidget *tabs)
{
    QString current = tabs->currentWidget() ? tabs->currentWidget()->objectName() : QString();
    // The current page's name is the default when nothing is stored. An unknown name leaves the
    // current tab as it is, and the first page with a matching name wins.
    QString name = ToQString(v.Store.ReadString(v.Section, v.Name, FromQString(current)));
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->objectName() == name) { // case counts
            tabs->setCurrentIndex(i);
            break;
        }
}

/// Track bars, scroll bars and spin edits: an integer value.
template<class TControl> void WriteValue(const TValueSlot &v, TControl *control)
{
    v.Store.WriteInteger(v.Section, v.Name, control->value());
}

template<class TControl> void ReadValue(const TValueSlot &v, TControl *control)
{
    // The control's own value is the default. setValue keeps the result within the control's
    // range.
    control->setValue(v.Store.ReadInteger(v.Section, v.Name, control->value()));
}

void WriteTree(const TValueSlot &v, QTreeWidget *tree)
{
    // Only top-level items are stored: column 0's text and the texts of columns 1 to
    // columnCount-1. Keys for name "T" and item 1: "T_1", "T_SubCount1", and "Sub_T1_0" for its
    // first sub-text.
    v.Store.EraseSection(v.ListSection);
    v.Store.WriteInteger(v.ListSection, v.Name + "_Count", tree->topLevelItemCount());
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = tree->topLevelItem(i);
        v.Store.WriteString(v.ListSection, v.Name + "_" + Num(i), FromQString(item->text(0)));
        int subs = std::max(0, item->columnCount() - 1);
        v.Store.WriteInteger(v.ListSection, v.Name + "_SubCount" + Num(i), subs);
        for (int j = 0; j < subs; ++j)
            v.Store.WriteString(v.ListSection, "Sub_" + v.Name + Num(i) + "_" + Num(j), FromQString(item->text(j + 1)));
    }
}

void ReadTree(const TValueSlot &v, QTreeWidget *tree)
{
    int count = v.Store.ReadInteger(v.ListSection, v.Name + "_Count", 0);
    for (int i = 0; i < count; ++i) { // appended: items already there stay
        auto *item = new QTreeWidgetItem(tree);
        item->setText(0, ToQString(v.Store.ReadString(v.ListSection, v.Name + "_" + Num(i), "")));
        int subs = v.Store.ReadInteger(v.ListSection, v.Name + "_SubCount" + Num(i), 0);
        for (int j = 0; j < subs; ++j)
            item->setText(
                j + 1, ToQString(v.Store.ReadString(v.ListSection, "Sub_" + v.Name + Num(i) + "_" + Num(j), "")));
    }
}

void WriteGrid(const TValueSlot &v, QTableView *grid)
{
    // Only SQL table models are saved, open or not.
    auto *model = qobject_cast<QSqlTableModel *>(grid->model());
    if (!model)
        return;
    // The count is read before the list section is erased, because it is the only record of which
    // per-column sections the last save wrote. Without it, those sections would be left behind.
    int old = v.Store.ReadInteger(v.ListSection, v.Name + "_Count", 0);
    for (int i = 0; i < old; ++i)
        v.Store.EraseSection(v.Section + "\\" + v.Name + "_" + Num(i));
    v.Store.EraseSection(v.ListSection);
    QHeaderView *header = grid->horizontalHeader();
    std::vector<int> columns;
    // Columns are stored in visual order and hidden ones are skipped. Each column gets its own
    // section, Section\Name_i, holding Width, Field and Title.
    for (int visual = 0; visual < header->count(); ++visual) {
        int logical = header->logicalIndex(visual);
        if (!grid->isColumnHidden(logical))
            columns.push_back(logical);
    }
    v.Store.WriteInteger(v.ListSection, v.Name + "_Count", static_cast<int>(columns.size()));
    for (size_t i = 0; i < columns.size(); ++i) {
        const std::string c = v.Section + "\\" + v.Name + "_" + Num(static_cast<int>(i));
        v.Store.WriteInteger(c, "Width", grid->columnWidth(columns[i]));
        v.Store.WriteString(c, "Field", FromQString(model->record().fieldName(columns[i])));
        v.Store.WriteString(c, "Title", FromQString(model->headerData(columns[i], Qt::Horizontal).toString()));
    }
}

void ReadGrid(const TValueSlot &v, QTableView *grid)
{
    // Only an open table is restored. A missing or zero count keeps the grid's layout as it is.
    QSqlTableModel *model = ActiveTable(grid);
    if (!model)
        return;
    int count = v.Store.ReadInteger(v.ListSection, v.Name + "_Count", 0);
    if (count == 0)
        return;
    TUpdatesSuspended suspended(grid);
    QHeaderView *header = grid->horizontalHeader();
    // Every column is hidden first, so only the stored columns are shown, in the stored order and
    // starting at visual position 0.
    for (int c = 0; c < header->count(); ++c)
        grid->setColumnHidden(c, true);
    int position = 0;
    for (int i = 0; i < count; ++i) {
        const std::string c = v.Section + "\\" + v.Name + "_" + Num(i);
        try {
            QString title = ToQString(v.Store.ReadString(c, "Title", "Titel"));
            int width = v.Store.ReadInteger(c, "Width", 80);
            int logical = model->record().indexOf(ToQString(v.Store.ReadString(c, "Field", "")));
            // A field the table does not have uses up no position, so the remaining columns close
            // up.
            if (logical < 0)
                continue; // no such field: no column
            grid->setColumnHidden(logical, false);
            header->moveSection(header->visualIndex(logical), position++);
            grid->setColumnWidth(logical, width);
            model->setHeaderData(logical, Qt::Horizontal, title);
        } catch (const std::exception &) {
            // one column's error skips the rest of that column only
        }
    }
}

// Only checkable actions have a value. Other actions write nothing and read nothing.
void WriteAction(const TValueSlot &v, QAction *action)
{
    if (action->isCheckable())
        v.Store.WriteBool(v.Section, v.Name, action->isChecked());
}

void ReadAction(const TValueSlot &v, QAction *action)
{
    if (action->isCheckable())
        action->setChecked(v.Store.ReadBool(v.Section, v.Name, action->isChecked()));
}

void WriteEdit(const TValueSlot &v, QLineEdit *edit)
{
    v.Store.WriteString(v.Section, v.Name, FromQString(edit->text()));
}

void ReadEdit(const TValueSlot &v, QLineEdit *edit)
{
    // The edit's current text is the default when nothing is stored.
    edit->setText(ToQString(v.Store.ReadString(v.Section, v.Name, FromQString(edit->text()))));
}

/// Check boxes and radio buttons: checked or not.
template<class TButton> void WriteChecked(const TValueSlot &v, TButton *button)
{
    // WriteChecked and ReadChecked serve both check boxes and radio buttons through this one
    // template.
    v.Store.WriteBool(v.Section, v.Name, button->isChecked());
}

template<class TButton> void ReadChecked(const TValueSlot &v, TButton *button)
{
    button->setChecked(v.Store.ReadBool(v.Section, v.Name, button->isChecked()));
}

void WriteListBox(const TValueSlot &v, QListWidget *list)
{
    // Items go into the list section. A check list also stores "<Name>_checked_<i>" for each item.
    // The current row goes into the index section, and it is -1 when there is none.
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    v.WriteList(items);
    if (IsCheckList(list))
        for (int i = 0; i < list->count(); ++i)
            v.Store.WriteBool(v.ListSection, v.Name + "_checked_" + Num(i), list->item(i)->checkState() == Qt::Checked);
    v.Store.WriteInteger(v.IndexSection, v.Name + "idx", list->currentRow());
}

void ReadListBox(const TValueSlot &v, QListWidget *list)
{
    // A check list is rebuilt only when the stored count is above 0, with each item made
    // checkable. The current row is restored in either case.
    if (IsCheckList(list)) {
        int count = v.Store.ReadInteger(v.ListSection, v.Name + "_Count", 0);
        if (count > 0) {
            QStringList items = v.ReadItems(count);
            list->clear();
            for (int i = 0; i < count; ++i) {
                auto *item = new QListWidgetItem(items[i], list);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(v.Store.ReadBool(v.ListSection, v.Name + "_checked_" + Num(i), false)
                        ? Qt::Checked
                        : Qt::Unchecked);
            }
        }
        list->setCurrentRow(v.Store.ReadInteger(v.IndexSection, v.Name + "idx", list->currentRow()));
    } else if (v.Store.ValueExists(v.ListSection, v.Name + "_Count")) {
        TUpdatesSuspended suspended(list);
        list->clear();
        list->addItems(v.ReadItems(v.Store.ReadInteger(v.ListSection, v.Name + "_Count", 0)));
        list->setCurrentRow(v.Store.ReadInteger(v.IndexSection, v.Name + "idx", list->currentRow()));
    }
}

void WriteMemo(const TValueSlot &v, QPlainTextEdit *memo)
{
    v.WriteList(MemoLines(memo));
}

void ReadMemo(const TValueSlot &v, QPlainTextEdit *memo)
{
    // Replaced only when a Count key exists. A count of 0 empties the memo.
    if (v.Store.ValueExists(v.ListSection, v.Name + "_Count")) {
        TUpdatesSuspended suspended(memo);
        memo->clear();
        memo->setPlainText(
            v.ReadItems(v.Store.ReadInteger(v.ListSection, v.Name + "_Count", 0)).join(QLatin1Char('\n')));
    }
}

void WriteCombo(const TValueSlot &v, QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    v.WriteList(items);
    // The current index is stored together with the editable text, under "<Name>_text" in the list
    // section.
    v.Store.WriteInteger(v.IndexSection, v.Name + "idx", combo->currentIndex());
    if (combo->isEditable()) {
        QString text = combo->currentText();
        v.Store.WriteString(v.ListSection, v.Name + "_text", FromQString(text));
        if (!text.isEmpty() && combo->findText(text, Qt::MatchExactly) < 0) {
            // Signals are blocked and the index and edit text are put back, because addItem may
            // change the current item or the edit text. Without this, handlers would fire during a
            // save.
            QSignalBlocker quiet(combo);
            int current = combo->currentIndex();
            combo->addItem(text); // in memory; a later save stores it
            combo->setCurrentIndex(current);
            combo->setEditText(text);
        }
    }
}

void ReadCombo(const TValueSlot &v, QComboBox *combo)
{
    if (v.Store.ValueExists(v.ListSection, v.Name + "_Count")) {
        TUpdatesSuspended suspended(combo);
        QStringList items = v.ReadItems(v.Store.ReadInteger(v.ListSection, v.Name + "_Count", 0));
        // The index is taken before clear(), because clearing and refilling the combo changes its
        // current index.
        int current = combo->currentIndex();
        combo->clear();
        combo->addItems(items);
        combo->setCurrentIndex(v.Store.ReadInteger(v.IndexSection, v.Name + "idx", current));
        // The stored edit text is used only when the restored index gives no text, for example an
        // index of -1.
        if (combo->isEditable() && combo->currentText().isEmpty())
            combo->setEditText(ToQString(v.Store.ReadString(v.ListSection, v.Name + "_text", "")));
    }
}

void WriteRadioGroup(const TValueSlot &v, TRadioGroup *group)
{
    // The group's item index, restored with the current index as the default.
    v.Store.WriteInteger(v.Section, v.Name, group->ItemIndex());
}

void ReadRadioGroup(const TValueSlot &v, TRadioGroup *group)
{
    group->SetItemIndex(v.Store.ReadInteger(v.Section, v.Name, group->ItemIndex()));
}

/// How the store keeps the value of one control class (and its subclasses).
struct TClassRule
{
    // The metaobject of the control class the rule applies to. Subclasses match too, through
    // QMetaObject::cast.
    const QMetaObject *Class;
    void (*Write)(const TValueSlot &, QObject *);
    void (*Read)(const TValueSlot &, QObject *);
};

/// The rule for class TControl, whose objects Write and Read take as a TControl.
template<class TControl, void (*Write)(const TValueSlot &, TControl *), void (*Read)(const TValueSlot &, TControl *)>
TClassRule RuleFor()
{
    // Captureless lambdas turn into plain function pointers. The static_cast is valid because
    // RuleOf picks a rule only after checking the class with cast.
    return { &TControl::staticMetaObject, [](const TValueSlot &v, QObject *o) { Write(v, static_cast<TControl *>(o)); },
        [](const TValueSlot &v, QObject *o) { Read(v, static_cast<TControl *>(o)); } };
}

/// The class rules in the order they are tried: the first class the control is (or derives from)
/// decides, so a subclass must come before its base class.
const TClassRule ClassRules[] = {
    RuleFor<QTabWidget, WriteTabs, ReadTabs>(),
    RuleFor<QSlider, WriteValue<QSlider>, ReadValue<QSlider>>(),
    RuleFor<QTreeWidget, WriteTree, ReadTree>(),
    RuleFor<QTableView, WriteGrid, ReadGrid>(),
    RuleFor<QAction, WriteAction, ReadAction>(),
    RuleFor<QLineEdit, WriteEdit, ReadEdit>(),
    RuleFor<QCheckBox, WriteChecked<QCheckBox>, ReadChecked<QCheckBox>>(),
    RuleFor<QRadioButton, WriteChecked<QRadioButton>, ReadChecked<QRadioButton>>(),
    RuleFor<QListWidget, WriteListBox, ReadListBox>(),
    RuleFor<QPlainTextEdit, WriteMemo, ReadMemo>(),
    RuleFor<QComboBox, WriteCombo, ReadCombo>(),
    RuleFor<QScrollBar, WriteValue<QScrollBar>, ReadValue<QScrollBar>>(),
    RuleFor<QSpinBox, WriteValue<QSpinBox>, ReadValue<QSpinBox>>(),
    RuleFor<TRadioGroup, WriteRadioGroup, ReadRadioGroup>(),
};

/// The rule for `o`'s class, or nullptr when the store keeps no value for it.
const TClassRule *RuleOf(const QObject *o)
{
    // cast gives non-null when `o` is of the rule's class or a subclass of it. The first such rule
    // in the table is returned.
    for (const TClassRule &rule : ClassRules)
        if (rule.Class->cast(o))
            return &rule;
    return nullptr;
}

} // namespace

void TQtWinStateBridge::WriteComponentValue(TWinRestorer &store, const std::string &s, TComponent *component)
{
    // Components that are not Qt controls, and classes without a rule, are ignored. The value's
    // key is the component's name inside section `s`.
    QObject *o = QtObjectOf(component);
    if (const TClassRule *rule = o ? RuleOf(o) : nullptr)
        rule->Write(TValueSlot(store, s, component->Name()), o);
}

void TQtWinStateBridge::ReadComponentValue(TWinRestorer &store, const std::string &s, TComponent *component)
{
    QObject *o = QtObjectOf(component);
    if (const TClassRule *rule = o ? RuleOf(o) : nullptr)
        rule->Read(TValueSlot(store, s, component->Name()), o);
}

void InstallQtWinStateBridge()
{
    // A bridge is made only for forms that are also QWidgets. For any other form the factory
    // returns nullptr.
    SetWinStateBridgeFactory([](TForm &form) -> std::unique_ptr<TWinStateBridge> {
        if (auto *widget = dynamic_cast<QWidget *>(&form))
            return std::make_unique<TQtWinStateBridge>(widget);
        return nullptr;
    });
}

// --- the start-up check box ------------------------------------------------------------------

TQtCheckBoxLink::TQtCheckBoxLink(TComponent *owner, QCheckBox *box)
    : TStoreCheckBox(owner)
    , FBox(box)
{
    SetName(FromQString(box->objectName()));
    // FWatch is the connection's context, so the connection ends with this link and the lambda
    // never runs on a destroyed link. When the box is destroyed, the owner is told to remove this
    // link.
    QObject::connect(box, &QObject::destroyed, &FWatch, [this] {
        if (Owner())
            Owner()->Notification(this, TOperation::opRemove); // the store forgets us
    });
}

bool TQtCheckBoxLink::Checked() const
{
    // False when the link holds no box.
    return FBox && FBox->isChecked();
}

void TQtCheckBoxLink::SetChecked(bool checked)
{
    if (FBox)
        FBox->setChecked(checked);
}

bool TQtCheckBoxLink::SameControl(const TComponent *component) const
{
    // True for this link itself, or for a Qt control wrapper around the same check box, so the
    // store treats the two as one control.
    return component == this || (FBox && QtObjectOf(component) == FBox.data());
}
