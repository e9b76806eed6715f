// SPDX-License-Identifier: GPL-3.0-or-later
// WinRstorQt: TQtFormPlacement and TQtWinStateBridge, the Qt side of the window state store: a form's geometry over
// QScreen, and the component-value rules applied to the Qt counterparts of the controls.
#pragma once

#include "winstate/WinRstor.h"

#include <QCheckBox>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

/// One screen as window placement sees it, in Qt's device-independent pixels: its geometry, the
/// part of it windows may use (QScreen::availableGeometry: without panels and docks), and how many
/// device pixels make one of Qt's (QScreen::devicePixelRatio: 2 under a scale factor of 2).
struct TQtScreenArea
{
    QRect Geometry;
    QRect Available;
    qreal Ratio = 1;
};

/// The screens as Qt reports them: QGuiApplication::screens() in its order (primary first).
std::vector<TQtScreenArea> QtScreenAreas();

/// The monitors for the geometry rules: QtScreenAreas() in device pixels (DeviceGeometry), the
/// unit the stored geometry is kept in.
std::vector<TMonitorBounds> QtMonitors();

/// A screen's geometry in device pixels: Qt keeps a screen's top-left corner where the system puts
/// it and scales only its size.
QRect DeviceGeometry(const TQtScreenArea &screen);
/// A rectangle on `screen` from Qt's device-independent pixels to device pixels and back, each
/// rounded to whole pixels: both scale about the screen's top-left corner, as Qt does.
QRect ToDevicePixels(const TQtScreenArea &screen, const QRect &rect);
QRect FromDevicePixels(const TQtScreenArea &screen, const QRect &rect);

/// The index of the screen `rect` lands on: the one it overlaps most, or, overlapping none, the one
/// whose centre is nearest to its centre; -1 without screens. `devicePixels`: `rect` is in device
/// pixels (compared with each DeviceGeometry), else in Qt's (compared with each Geometry).
int ScreenOf(const std::vector<TQtScreenArea> &screens, const QRect &rect, bool devicePixels);

/// Where a window goes whose geometry is `wanted` in device pixels (left and top of its frame, the
/// width and height of its client area, as stored): in Qt's pixels on the screen it lands on, moved
/// and where need be shrunk so that the whole window, its client area grown by `frame` (what the
/// frame adds; nothing before the window is first shown), lies in that screen's available area.
/// Without screens `wanted` comes back as it is.
QRect FittedGeometry(const std::vector<TQtScreenArea> &screens, const QRect &wanted, const QSize &frame);

/// A top-level QWidget as the geometry rules see it: Left/Top are the window's position including
/// its frame (QWidget::pos()), Width/Height its client size (QWidget::size()), so that saving and
/// restoring give back the same window. All four are in device pixels, the pixels the system counts
/// (Qt's own times the device pixel ratio of the screen the window is on), and so are Monitors():
/// the stored geometry means the same on every scale factor, and the rules compare it with monitors
/// in the same unit.
///
/// Each setter places the window with FittedGeometry: it always lies inside the screen it lands on.
/// The geometry asked for is kept between the setters, so that a restore setting top, left, width
/// and height one by one ends where the four values together put it, not where an intermediate
/// fit pushed it; a window moved or resized since the last setter starts from where it is.
///
/// Window states map to Qt::WindowMinimized/Maximized; a state set before the window is shown takes
/// effect when it is shown. Qt never centres or moves a window that was moved explicitly, so the
/// "as designed" and "desktop monitor" rules need nothing.
class TQtFormPlacement : public TFormPlacement
{
public:
    explicit TQtFormPlacement(QWidget *window);
    /// Tests give monitors as data; by default QtMonitors().
    void SetMonitorSource(std::function<std::vector<TMonitorBounds>()> source) { FMonitors = std::move(source); }
    /// The screens the window is placed on and converted with; by default QtScreenAreas().
    void SetScreenSource(std::function<std::vector<TQtScreenArea>()> source) { FScreens = std::move(source); }

    int Left() const override;
    int Top() const override;
    int Width() const override;
    int Height() const override;
    void SetLeft(int value) override;
    void SetTop(int value) override;
    void SetWidth(int value) override;
    void SetHeight(int value) override;
    TWindowState WindowState() const override;
    void SetWindowState(TWindowState state) override;
    std::vector<TMonitorBounds> Monitors() const override;

private:
    /// The window's position and client size in device pixels.
    QRect DeviceRect() const;
    /// Applies `change` to the geometry asked for and places the window there, fitted.
    void Place(const std::function<void(QRect &)> &change);

    QPointer<QWidget> FWindow;
    std::function<std::vector<TMonitorBounds>()> FMonitors;
    std::function<std::vector<TQtScreenArea>()> FScreens;
    QRect FWanted; ///< device pixels: what the setters asked for
    QRect FPlaced; ///< Qt's pixels: where the last setter put the window
};

/// One Qt control (any named QObject: widget or action) presented to the store and to the form's
/// component-value handlers as a component: Name() is its objectName, ClassName() its Qt class name
/// (for example "QLineEdit"). It is not owned by the form; the bridge makes these afresh for each
/// traversal. QtObjectOf(component) gives the control back (nullptr for any other component or a
/// control that is gone), so a handler asks `QtObjectOf(component) == dxBarEdit1`.
class TQtControl : public TComponent
{
public:
    explicit TQtControl(QObject *object);
    std::string ClassName() const override;
    QObject *Object() const { return FObject; }

private:
    QPointer<QObject> FObject;
};

QObject *QtObjectOf(const TComponent *component);

/// The bridge between the store and a Qt form.
///
/// The component list is the form's own core components (the store itself, other non-visual
/// components) in creation order, followed by every named QObject below the form window, depth
/// first in child order (which is creation order within one parent). Objects without a name, Qt's
/// internal parts (names starting with "qt_") and other forms embedded in this one (with all their
/// children) are left out. Controls own no components here: every control is on the list itself.
///
/// The class rules, tested in this order: QTabWidget (page control: the current page's objectName),
/// QSlider (track bar: value), QTreeWidget (list view: top-level items, column 0 the caption,
/// further columns the sub-items), QTableView over a QSqlTableModel (data grid: the visible columns
/// in visual order with width, field name and header title; read only while the model's table is
/// open), a checkable QAction (menu item: checked), QLineEdit (edit: text), QCheckBox and
/// QRadioButton (checked), a check list QListWidget (one whose "checkList" property is true or one
/// of whose items has a check state: texts, check marks and current row), QListWidget (list box:
/// texts and current row), QPlainTextEdit (memo: lines), QComboBox (items and current index; an
/// editable one, the drop-down style, also its text), QScrollBar (value), QSpinBox (spin edit:
/// value) and TRadioGroup (ItemIndex). Sections and value names are those of the store's rules.
class TQtWinStateBridge : public TWinStateBridge
{
public:
    explicit TQtWinStateBridge(QWidget *form);
    TFormPlacement *Placement() override;
    TQtFormPlacement &QtPlacement() { return FPlacement; }
    std::vector<TComponent *> ValueComponents(TForm &form) override;
    void WriteComponentValue(TWinRestorer &store, const std::string &section, TComponent *component) override;
    void ReadComponentValue(TWinRestorer &store, const std::string &section, TComponent *component) override;

private:
    void Collect(QObject *parent, std::vector<TComponent *> &out);
    QPointer<QWidget> FForm;
    TQtFormPlacement FPlacement;
    std::vector<std::unique_ptr<TQtControl>> FControls;
};

/// Makes every store whose owner form is a QWidget use a TQtWinStateBridge. Call once at start-up
/// (the window and the Qt tests do); stores created before keep working.
void InstallQtWinStateBridge();

/// A QCheckBox as the store's AutoCheckBox or AutoAsServiceCheckbox: owned by the form (a core
/// component named like the box), it reads and sets the box, and when the box is destroyed it
/// tells the form's components, so the store drops its reference.
class TQtCheckBoxLink : public TStoreCheckBox
{
public:
    TQtCheckBoxLink(TComponent *owner, QCheckBox *box);
    bool Checked() const override;
    void SetChecked(bool checked) override;
    bool SameControl(const TComponent *component) const override;

private:
    QPointer<QCheckBox> FBox;
    QObject FWatch; // context of the destroyed connection; dies with the link
};
