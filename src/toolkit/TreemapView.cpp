// SPDX-License-Identifier: GPL-3.0-or-later
// TreemapView: the treemap widget, its pictures made on a worker thread, and its accessible list.
#include "TreemapView.h"

#include <QAccessibleWidget>
#include <QFutureWatcher>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

#include "toolkit/AccessibleChildren.h"
#include "toolkit/QtText.h"

struct TTreemapView::TJob
{
    // The job is shared between the GUI thread and one worker. Cancel is set by the GUI thread and
    // polled by RenderTreemap. Result is written by the worker only if the job was not cancelled,
    // and read by Finished after the watcher reports the end. Holding Source by shared_ptr keeps
    // the source alive for as long as the worker runs.
    std::shared_ptr<const TTreemapSource> Source;
    TTreemapRequest Request;
    std::atomic<bool> Cancel { false };
    std::shared_ptr<const TTreemapPicture> Result;
};

namespace {

// Compares every field of the request. Request uses it to keep a running job, to skip a picture
// already shown and to find cache hits.
bool SameRequest(const TTreemapRequest &a, const TTreemapRequest &b)
{
    return a.Root == b.Root && a.Size == b.Size && a.Highlight == b.Highlight && a.Background == b.Background;
}

} // namespace

// FPicture starts as an empty picture rather than null, so Picture(), TileAt and paintEvent can
// always dereference it.
TTreemapView::TTreemapView(QWidget *parent)
    : QWidget(parent)
    , FPicture(std::make_shared<TTreemapPicture>())
{
    InstallTreemapAccessibility();
    setObjectName(QStringLiteral("Treemap"));
    setAccessibleName(tr("Treemap"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent covers every pixel, with the image or with a Base fill, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The view's one watcher: it reports the latest job only (setFuture forgets the one before).
    FWatcher = new QFutureWatcher<void>(this);
    // The signal reports only the future last given to setFuture. If FPending was reset meanwhile
    // (a cache hit, an empty size, Stop), the finished job is ignored.
    connect(FWatcher, &QFutureWatcher<void>::finished, this, [this] {
        if (FPending)
            Finished(FPending);
    });
}

TTreemapView::~TTreemapView()
{
    // Waiting here keeps any worker from reading the source after the view and its owner's data
    // are gone.
    Stop();
}

void TTreemapView::Stop()
{
    // The worker reads the source, and the source may read data its owner frees next: wait for it
    // (it stops at the next folder it would lay out).
    if (FPending)
        FPending->Cancel = true;
    // Resetting FPending first makes a late finished signal find nothing to show.
    FPending.reset();
    for (QFuture<void> &f : FStarted)
        f.waitForFinished();
    FStarted.clear();
}

// The cache is cleared because entries are keyed by the raw source pointer, and a new source could
// sit at the freed address of an old one.
void TTreemapView::SetSource(std::shared_ptr<const TTreemapSource> source, std::uint64_t root)
{
    Stop();
    FSource = std::move(source);
    FRoot = root;
    FCache.clear();
    FSelected = -1;
    FPicture = std::make_shared<TTreemapPicture>();
    Request();
}

// The selection is dropped at once because a tile index has no meaning in the other folder's
// picture.
void TTreemapView::SetRoot(std::uint64_t root)
{
    if (root == FRoot)
        return;
    FRoot = root;
    FSelected = -1;
    Request();
}

void TTreemapView::SetHighlight(std::uint32_t type)
{
    if (type == FHighlight)
        return;
    FHighlight = type;
    Request();
}

// The background is taken from the palette's Base colour, so a palette change yields a different
// request and a new picture.
TTreemapRequest TTreemapView::CurrentRequest() const
{
    TTreemapRequest r;
    r.Root = FRoot;
    r.Size = size();
    r.Highlight = FHighlight;
    r.Background = palette().color(QPalette::Base);
    return r;
}

// Steps, in order: keep an identical job running; cancel any other; with no source or an empty
// size only repaint; skip a picture already shown; reuse a cached one; otherwise start a worker.
void TTreemapView::Request()
{
    const TTreemapRequest wanted = CurrentRequest();
    if (FPending && SameRequest(FPending->Request, wanted))
        return;
    if (FPending) {
        FPending->Cancel = true;
        FPending.reset();
    }
    // paintEvent then shows the last picture stretched, or a plain Base fill if there is none.
    if (!FSource || wanted.Size.isEmpty()) {
        update();
        return;
    }
    if (!FPicture->Image.isNull() && SameRequest(FShown, wanted))
        return;
    // A hit is moved to the back, so the front entry is always the one used least recently and the
    // first to be dropped.
    for (auto it = FCache.begin(); it != FCache.end(); ++it)
        if (it->Source == FSource.get() && SameRequest(it->Request, wanted)) {
            TCached hit = *it;
            FCache.erase(it);
            FCache.push_back(hit);
            // The selection survives only when the cached picture shows the same root.
            if (FShown.Root != wanted.Root)
                FSelected = -1;
            FPicture = hit.Picture;
            FShown = hit.Request;
            update();
            if (FOnPicture)
                FOnPicture();
            return;
        }
    auto job = std::make_shared<TJob>();
    job->Source = FSource;
    job->Request = wanted;
    FPending = job;
    // Cancelled pictures still end on their own; Stop waits for them all.
    FStarted.erase(
        std::remove_if(FStarted.begin(), FStarted.end(), [](const QFuture<void> &f) { return f.isFinished(); }),
        FStarted.end());
    // The lambda holds its own copy of the job pointer, so the job outlives FPending being reset
    // or replaced.
    FStarted.push_back(QtConcurrent::run([job] {
        TTreemapPicture picture = RenderTreemap(*job->Source, job->Request, &job->Cancel);
        if (!job->Cancel)
            job->Result = std::make_shared<const TTreemapPicture>(std::move(picture));
    }));
    // Finished pictures are pruned from FStarted before this push, so the list holds only workers
    // that may still run.
    FWatcher->setFuture(FStarted.back());
}

// The selection is carried over by entry Id. For example, if tile 5 with Id 42 was selected and
// the new picture of the same root places Id 42 at index 7, FSelected becomes 7. If the Id is
// absent, or the root differs, it becomes -1.
void TTreemapView::Finished(std::shared_ptr<TJob> job) // by value: FPending is reset below
{
    FPending.reset();
    // A cancelled job has no Result and changes nothing.
    if (!job->Result)
        return;
    std::uint64_t selectedId = 0;
    bool keep = FSelected >= 0 && FShown.Root == job->Request.Root;
    if (keep)
        selectedId = FPicture->Tiles[static_cast<std::size_t>(FSelected)].Item.Id;
    FPicture = job->Result;
    FShown = job->Request;
    FSelected = -1;
    if (keep)
        for (std::size_t i = 0; i < FPicture->Tiles.size(); ++i)
            if (FPicture->Tiles[i].Item.Id == selectedId) {
                FSelected = static_cast<int>(i);
                break;
            }
    FCache.push_back({ job->Source.get(), job->Request, FPicture });
    // With CachedPictures at 4, the fifth picture pushes out the oldest one at the front.
    if (FCache.size() > static_cast<std::size_t>(CachedPictures))
        FCache.erase(FCache.begin());
    update();
    if (FOnPicture)
        FOnPicture();
    // The widget may have changed while this picture was made.
    Request();
}

int TTreemapView::TileAt(const QPoint &pos) const
{
    const QImage &image = FPicture->Image;
    if (image.isNull() || width() <= 0 || height() <= 0)
        return -1;
    // Maps widget pixels onto image pixels with integer division. For example, a 200-pixel-wide
    // widget showing a 100-pixel image maps x=150 to 75.
    return FPicture->TileAt(pos.x() * image.width() / width(), pos.y() * image.height() / height());
}

void TTreemapView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QImage &image = FPicture->Image;
    if (image.isNull()) {
        p.fillRect(rect(), palette().color(QPalette::Base));
        return;
    }
    if (image.size() == size())
        p.drawImage(0, 0, image);
    else
        p.drawImage(rect(), image); // a resize in progress: the last picture, stretched, until the new one comes
    // The tile rectangle is in image pixels and is scaled to the widget like the image. It is
    // inset by 1 so the 2-pixel pen stays inside the tile.
    if (FSelected >= 0) {
        const QRectF r = FPicture->Tiles[static_cast<std::size_t>(FSelected)].Rect;
        const double sx = double(width()) / image.width(), sy = double(height()) / image.height();
        const QRectF shown(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy);
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(shown.adjusted(1, 1, -1, -1));
    }
}

void TTreemapView::resizeEvent(QResizeEvent *)
{
    // A drag sends many sizes; one request per turn of the event loop is enough.
    if (FRequestQueued)
        return;
    // The flag is cleared inside the queued call, so resizes after it runs queue a fresh request
    // with the final size.
    FRequestQueued = true;
    QTimer::singleShot(0, this, [this] {
        FRequestQueued = false;
        Request();
    });
}

void TTreemapView::changeEvent(QEvent *event)
{
    // A palette change alters the Background of the request and so asks for a repaint in the new
    // colours.
    if (event->type() == QEvent::PaletteChange)
        Request();
    QWidget::changeEvent(event);
}

bool TTreemapView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int tile = TileAt(help->pos());
        if (tile >= 0 && FSource)
            QToolTip::showText(help->globalPos(),
                ToQString(FSource->Hint(FPicture->Tiles[static_cast<std::size_t>(tile)].Item)), this);
        else
            QToolTip::hideText();
        // The event counts as handled in both cases, so the base class never shows a tooltip of
        // its own over the treemap.
        return true;
    }
    return QWidget::event(event);
}

void TTreemapView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // A click outside any tile sets the selection to -1 and clears the outline; OnSelect is called
    // only for a tile.
    FSelected = TileAt(event->position().toPoint());
    update();
    if (FSelected >= 0 && FOnSelect)
        FOnSelect(FPicture->Tiles[static_cast<std::size_t>(FSelected)]);
}

void TTreemapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int tile = TileAt(event->position().toPoint());
    if (tile < 0 || !FOnZoom)
        return;
    const TTreemapTile &t = FPicture->Tiles[static_cast<std::size_t>(tile)];
    // A folder tile zooms into itself and a file tile into the folder holding it. Nothing is
    // called when that folder is already the root.
    const std::uint64_t folder = t.Item.Folder ? t.Item.Id : t.Parent;
    if (folder != FRoot)
        FOnZoom(folder);
}

std::vector<QString> TTreemapView::EntryTexts(int most) const
{
    std::vector<QString> texts;
    if (!FSource)
        return texts;
    std::vector<TTreemapItem> items;
    FSource->Children(FRoot, items);
    // stable_sort keeps the source's order among equal sizes, so the list stays the same between
    // calls over the same data.
    std::stable_sort(
        items.begin(), items.end(), [](const TTreemapItem &a, const TTreemapItem &b) { return a.Size > b.Size; });
    for (const TTreemapItem &item : items) {
        // After the descending sort, the first size of 0 or less means all later ones are too, so
        // the loop stops there.
        if (static_cast<int>(texts.size()) >= most || item.Size <= 0)
            break;
        texts.push_back(ToQString(FSource->Hint(item)));
    }
    return texts;
}

namespace {

// One entry of the treemap's root; it reads the view afresh on every question.
class TTreemapEntryAccessible : public QAccessibleInterface
{
public:
    // The entry stores only the view and its index and recomputes its text on every call.
    TTreemapEntryAccessible(TTreemapView *view, int index)
        : FView(view)
        , FIndex(index)
    {
    }
    // QPointer becomes null when the view is deleted, which makes the entry invalid instead of
    // dangling.
    bool isValid() const override { return FView && FIndex < static_cast<int>(Texts().size()); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return FView ? FView->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(FView); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        const std::vector<QString> texts = Texts();
        return t == QAccessible::Name && FIndex < static_cast<int>(texts.size())
            ? texts[static_cast<std::size_t>(FIndex)]
            : QString();
    }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override { return QRect(); }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !FView || !FView->isVisible();
        return s;
    }

private:
    // Asks for FIndex+1 texts, the fewest that still include this entry's own.
    std::vector<QString> Texts() const { return FView ? FView->EntryTexts(FIndex + 1) : std::vector<QString>(); }
    QPointer<TTreemapView> FView;
    int FIndex;
};

class TTreemapAccessible : public QAccessibleWidget
{
public:
    explicit TTreemapAccessible(TTreemapView *view)
        : QAccessibleWidget(view, QAccessible::List)
    {
    }
    TTreemapView *View() const { return static_cast<TTreemapView *>(widget()); }
    int childCount() const override
    {
        // Recomputes from the source on each call, up to AccessibleEntries (200) children.
        return static_cast<int>(View()->EntryTexts(TTreemapView::AccessibleEntries).size());
    }
    QAccessibleInterface *child(int index) const override
    {
        return FChildren.Child(index, childCount(), [this](int i) { return new TTreemapEntryAccessible(View(), i); });
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return FChildren.IndexOf(child, childCount());
    }

private:
    mutable TAccessibleChildren FChildren;
};

QAccessibleInterface *TreemapFactory(const QString &className, QObject *object)
{
    // Only objects whose class name is exactly TTreemapView get this interface; every other class
    // falls through to other factories.
    if (className == QLatin1String("TTreemapView") && object && object->isWidgetType())
        return new TTreemapAccessible(static_cast<TTreemapView *>(object));
    return nullptr;
}

} // namespace

void InstallTreemapAccessibility()
{
    // A function-local static is initialised once, even under concurrent calls, so the factory is
    // installed a single time however often this runs.
    static const bool installed = [] {
        QAccessible::installFactory(TreemapFactory);
        return true;
    }();
    (void)installed;
}
