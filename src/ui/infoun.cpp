// SPDX-License-Identifier: GPL-3.0-or-later
#include "infoun.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>

#include <memory>

#include "platform/forms/Application.h"

namespace {

// The only status window in the process: GetInfoform creates it on demand, FreeInfoform destroys
// it, and Infoform only reads it.
std::unique_ptr<TInfoform> InfoformInstance;

// The design client size in Qt pixels. The constructor fixes the window to it, and SetHeight later
// changes only the height, never this width.
constexpr int ClientWidth = 304;
constexpr int ClientHeight = 136;

} // namespace

TInfoform::TInfoform()
{
    SetName("Infoform");
    setObjectName(QStringLiteral("Infoform"));
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowMinimizeButtonHint);
    SetCaption(FromQString(tr("Information")));
    setFixedSize(ClientWidth, ClientHeight);
    // The starting outer height is the client height plus title bar and frame. Before the window
    // is shown, NonClientHeight estimates that part from the style's metrics.
    FHeight = ClientHeight + NonClientHeight();

    stopbt = new QPushButton(tr("Abbruch"), this);
    stopbt->setObjectName(QStringLiteral("stopbt"));
    stopbt->setGeometry(87, 102, 129, 29);
    // Clicks go through stopbtClick, which calls the assigned handler at most once and then closes
    // the window.
    QObject::connect(stopbt, &QPushButton::clicked, this, [this] { stopbtClick(); });

    inftext = new QLabel(this);
    inftext->setObjectName(QStringLiteral("inftext"));
    inftext->setGeometry(4, 6, 295, 93);
    inftext->setWordWrap(true);
    inftext->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    inftext->setAttribute(Qt::WA_TranslucentBackground);
    // The text label starts hidden because the gauge and xinfo use that area. ShowInfo swaps them:
    // it hides both and shows the label.
    inftext->hide();

    xinfo = new QLabel(QStringLiteral("xxxxxxxxxxx"), this);
    xinfo->setObjectName(QStringLiteral("xinfo"));
    xinfo->setGeometry(6, 38, 291, 57);

    om = new TTextGauge(this, this);
    om->SetName("om");
    om->setObjectName(QStringLiteral("om"));
    om->setGeometry(6, 6, 293, 19);
    om->SetBorderStyle(bsNone);
    // Blue on a light scheme; the scheme's highlight on a dark one, where blue would disappear.
    const bool dark = palette().color(QPalette::Base).lightnessF() < 0.5;
    om->SetForeColor(dark ? palette().color(QPalette::Highlight) : QColor(Qt::blue));
    om->SetBackColor(dark ? palette().color(QPalette::Base) : QColor(Qt::white));
    om->setAccessibleName(tr("Progress"));
    // The gauge starts at 33 here, but GetInfoform sets it to 0 right after creating the window.
    om->SetProgress(33);

    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setGeometry(4, 6, 51, 31);
    Image->setAlignment(Qt::AlignCenter);
    Image->setScaledContents(true);
    Image->hide();

    // FormCreate resets the form: it clears the stop handler and empties and hides xinfo.
    SetOnCreate([this](TObject *sender) { FormCreate(sender); });
    FinishCreate();
}

TInfoform::~TInfoform() = default;

void TInfoform::FormCreate(TObject *)
{
    FOnStop = nullptr;
    xinfo->setText(QString());
    xinfo->hide();
}

void TInfoform::SetPicture(const QPixmap &picture)
{
    // The pixmap is kept apart from the label because ShowInfo decides whether to show the image
    // from this copy's width.
    FPicture = picture;
    Image->setPixmap(picture);
    // A null pixmap leaves the label at its previous size; only a real picture resizes the label
    // to it.
    if (!picture.isNull())
        Image->resize(picture.size()); // automatic size
}

int TInfoform::NonClientHeight() const
{
    // The outer frame height minus the client height is the title bar plus the top and bottom
    // frame. For example, 166 outer and 136 client give 30.
    int frame = frameGeometry().height() - geometry().height();
    if (isVisible() && frame > 0)
        return frame;
    // Not on screen yet (or a platform without decorations): what the style says a title bar and
    // frame take.
    return style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
}

void TInfoform::SetHeight(int height)
{
    FHeight = height;
    // FHeight keeps the value asked for, but the client height is clamped to at least 1. For
    // example, SetHeight(20) with 30 pixels of frame gives a 1-pixel client area while Height()
    // still returns 20.
    setFixedSize(ClientWidth, std::max(height - NonClientHeight(), 1));
}

void TInfoform::ShowInfo(const std::string &text)
{
    om->hide();
    xinfo->hide();
    inftext->setText(ToQString(text));
    // The stored picture's width decides visibility, so setting a null pixmap hides the image at
    // the next call.
    Image->setVisible(FPicture.width() > 0);
    // With the image shown, the text starts 10 pixels right of it: an image at x 4, 51 wide, puts
    // the text at x 65. Without the image, the text starts at x 4.
    inftext->move(!Image->isHidden() ? Image->x() + Image->width() + 10 : 4, 4);
    inftext->show();
    stopbt->setVisible(static_cast<bool>(FOnStop));
    // This first height counts the image's height even when the image is hidden. For example, an
    // image 31 high and a label 93 high give an outer height of 113.
    SetHeight(std::max(Image->height(), inftext->height()) + 20);

    QFontMetrics fm(inftext->font());
    // Measures the wrapped text at the label's current width. The zero-height rectangle lets the
    // bounding box grow as tall as the text needs.
    int h = fm.boundingRect(QRect(0, 0, inftext->width(), 0), Qt::TextWordWrap | Qt::TextExpandTabs, inftext->text())
                .height();
    // Only a taller text changes the layout, so a short message never shrinks the label below its
    // design height.
    if (h > inftext->height()) {
        inftext->resize(inftext->width(), h + 20);
        int height = inftext->y() + inftext->height() + 20;
        if (!stopbt->isHidden())
            height += stopbt->y() + stopbt->height() + 10;
        SetHeight(height);
    }
    // The stop button sits at its design place; keep it inside the window when it is offered,
    // or the user could not reach it.
    if (!stopbt->isHidden())
        SetHeight(std::max(FHeight, stopbt->y() + stopbt->height() + 10 + NonClientHeight()));

    // Pending events run first so the new sizes and texts take effect. repaint then draws
    // synchronously so the message is visible even if the caller blocks right after this call
    // returns.
    auto &app = Application();
    app.ProcessMessages();
    if (!isVisible())
        show();
    repaint();
    app.ProcessMessages();
}

void TInfoform::stopbtClick()
{
    if (FOnStop) {
        // Calls a copy, so the function being run stays alive even if the handler assigns a new
        // stop handler while it runs.
        auto handler = FOnStop;
        handler(this);
    }
    // The handler is cleared after the call, so even a handler it assigned is gone. The next
    // ShowInfo hides the button unless SetOnStop is called again.
    FOnStop = nullptr;
    close();
}

TInfoform *GetInfoform()
{
    if (!InfoformInstance) {
        InfoformInstance = std::make_unique<TInfoform>();
        // The gauge is reset to 0 only when the window is created. Later calls return the window
        // with whatever progress it was left at.
        InfoformInstance->om->SetProgress(0);
    }
    return InfoformInstance.get();
}

void FreeInfoform()
{
    // After this, Infoform returns nullptr until GetInfoform builds a new window.
    InfoformInstance.reset();
}

TInfoform *Infoform()
{
    return InfoformInstance.get();
}
