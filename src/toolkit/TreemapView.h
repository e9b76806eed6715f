// SPDX-License-Identifier: GPL-3.0-or-later
// TreemapView: TTreemapView, a widget that shows a folder as a treemap drawn in a background thread and cached, with
// hover texts, selection and zoom.
#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QWidget>

#include "toolkit/Treemap.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

/// The treemap of one folder of a TTreemapSource. Pictures are made by RenderTreemap on a worker
/// thread (the GUI thread never lays out or shades a tile): a resize, a new root or a new
/// highlight asks for a picture and cancels the one still being made; meanwhile the last picture
/// is shown scaled to the new size. The last few pictures are kept, so going back to a size,
/// folder or highlight shown before costs no new picture.
///
/// The mouse: hovering a tile shows its TTreemapSource::Hint as a tooltip; a click selects the
/// tile (outlined) and calls OnSelect; a double-click calls OnZoom with the folder to zoom into
/// (the tile's own folder when it is a folder, else the folder holding it), which the owner passes
/// on to SetRoot (or not). Screen readers see a list of the tiles of the root's own entries, each
/// named by its hint (EntryTexts). GUI thread only.
class TTreemapView : public QWidget
{
    Q_OBJECT
public:
    explicit TTreemapView(QWidget *parent = nullptr);
    ~TTreemapView() override;

    /// What the treemap shows, and from which folder (nullptr: nothing). Shared with the workers
    /// that draw it; a picture of the previous source still being made is cancelled and waited
    /// for, so the data behind that source may go once this returns (and once the view is gone).
    void SetSource(std::shared_ptr<const TTreemapSource> source, std::uint64_t root);
    std::uint64_t Root() const { return FRoot; }
    void SetRoot(std::uint64_t root);
    /// The file type whose tiles stay coloured while the others turn grey (NoType: none).
    void SetHighlight(std::uint32_t type);
    std::uint32_t Highlight() const { return FHighlight; }

    /// The tile a click selected (-1 for none; a new picture clears it), and its entry.
    int SelectedTile() const { return FSelected; }
    /// The picture shown (empty until the first one arrives) and whether one is being made.
    const TTreemapPicture &Picture() const { return *FPicture; }
    bool Rendering() const { return FPending != nullptr; }
    /// The tile under `pos` (widget coordinates) in the picture shown, or -1 (while a picture of
    /// another size is being made: -1).
    int TileAt(const QPoint &pos) const;

    using TItemEvent = std::function<void(const TTreemapTile &tile)>;
    using TFolderEvent = std::function<void(std::uint64_t folder)>;
    void SetOnSelect(TItemEvent handler) { FOnSelect = std::move(handler); }
    void SetOnZoom(TFolderEvent handler) { FOnZoom = std::move(handler); }
    /// Called on the GUI thread each time a new picture is shown.
    void SetOnPicture(std::function<void()> handler) { FOnPicture = std::move(handler); }

    /// The hints of the root's largest `most` entries, largest first: what screen readers read.
    std::vector<QString> EntryTexts(int most) const;
    static constexpr int AccessibleEntries = 200;

    /// Pictures kept for reuse.
    static constexpr int CachedPictures = 4;

    QSize sizeHint() const override { return { 480, 320 }; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct TJob;
    /// Shows a cached picture for the current request, or starts a worker for it.
    void Request();
    /// Cancels the picture being made and waits for its worker.
    void Stop();
    void Finished(std::shared_ptr<TJob> job);
    TTreemapRequest CurrentRequest() const;

    std::shared_ptr<const TTreemapSource> FSource;
    std::uint64_t FRoot = 0;
    std::uint32_t FHighlight = TTreemapItem::NoType;
    std::shared_ptr<const TTreemapPicture> FPicture;
    TTreemapRequest FShown; // what FPicture was made for
    std::shared_ptr<TJob> FPending;
    QFutureWatcher<void> *FWatcher;
    std::vector<QFuture<void>> FStarted; // every worker that may still run, cancelled or not
    struct TCached
    {
        const TTreemapSource *Source;
        TTreemapRequest Request;
        std::shared_ptr<const TTreemapPicture> Picture;
    };
    std::vector<TCached> FCache; // the most recent last
    int FSelected = -1;
    bool FRequestQueued = false;
    TItemEvent FOnSelect;
    TFolderEvent FOnZoom;
    std::function<void()> FOnPicture;
};

/// Makes screen readers see every TTreemapView as a list of the tiles of its root's own entries.
/// Idempotent; TTreemapView's constructor calls it.
void InstallTreemapAccessibility();
