/*
 * Holds one QImage and lets the user load it from a file, paste it from the clipboard, clear it,
 * copy it or save it, and shows it in a label that is shrunk to fit. Every change goes through
 * SetPicture, which stores the image and redraws the preview, so the preview always matches the
 * picture. Each of the five actions is wired both to a button and to an entry in the preview's
 * context menu, and both call the same member function. Load and Save take their file name from
 * OnAskLoadName or OnAskSaveName when one is set, and otherwise from a file dialog; an empty name
 * cancels the action.
 */
#include "inspector/ksOIPictEd.h"

#include "platform/Application.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>

TksOIPictEd::TksOIPictEd(QWidget *AParent)
    : QDialog(AParent)
    , FPreview(new QLabel(this))
    , FMenu(new QMenu(this))
{
    setWindowTitle(QStringLiteral("Picture Editor"));
    FPreview->setAlignment(Qt::AlignCenter);
    FPreview->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    FPreview->setMinimumSize(220, 180);
    FPreview->setContextMenuPolicy(Qt::CustomContextMenu);
    // popup takes screen coordinates, so the click point is mapped from the label's own
    // coordinates first.
    connect(FPreview, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &p) { FMenu->popup(FPreview->mapToGlobal(p)); });

    // One table drives both the buttons and the context menu, so an action added here appears in
    // both places.
    struct TEntry
    {
        const char *Text;
        void (TksOIPictEd::*Action)();
    };
    const TEntry entries[] = {{"&Load...", &TksOIPictEd::Load}, {"&Save...", &TksOIPictEd::Save},
        {"C&lear", &TksOIPictEd::Clear}, {"&Copy", &TksOIPictEd::Copy}, {"&Paste", &TksOIPictEd::Paste}};
    auto *layout = new QGridLayout(this);
    // The preview spans rows 0 to 5 of column 0; the five buttons fill rows 0 to 4 of column 1,
    // and the OK/Cancel row goes below at row 6.
    layout->addWidget(FPreview, 0, 0, 6, 1);
    int row = 0;
    for (const TEntry &e : entries) {
        const QString text = QString::fromLatin1(e.Text);
        auto *button = new QPushButton(text, this);
        // The member pointer is copied out because e refers into a local array that is gone once
        // the constructor returns; capturing e itself in the lambdas would dangle.
        auto action = e.Action;
        connect(button, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
        connect(FMenu->addAction(text), &QAction::triggered, this, [this, action] { (this->*action)(); });
        layout->addWidget(button, row++, 1);
    }
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 6, 0, 1, 2);
    // FPicture starts null, so the dialog opens showing "(None)".
    UpdatePreview();
}

QString TksOIPictEd::PictureFilter()
{
    return QStringLiteral("All (*.gif *.bmp *.ico *.emf *.wmf *.png *.jpg);;CompuServe GIF Image (*.gif);;"
                          "Bitmaps (*.bmp);;Icons (*.ico);;Enhanced Metafiles (*.emf);;Metafiles (*.wmf)");
}

void TksOIPictEd::SetPicture(const QImage &Value)
{
    FPicture = Value;
    UpdatePreview();
}

void TksOIPictEd::UpdatePreview()
{
    if (FPicture.isNull()) {
        // The old pixmap is cleared before the text is set so that the label shows the text.
        FPreview->setPixmap(QPixmap());
        FPreview->setText(QStringLiteral("(None)"));
        return;
    }
    QPixmap shown = QPixmap::fromImage(FPicture);
    // Images are only shrunk, never enlarged, with 4 pixels left for the frame: an 800x400 image
    // in a 220x180 label is scaled to fit 216x176, giving 216x108.
    if (shown.width() > FPreview->width() || shown.height() > FPreview->height())
        shown = shown.scaled(FPreview->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    FPreview->setPixmap(shown);
}

void TksOIPictEd::Load()
{
    const QString name = OnAskLoadName
        ? OnAskLoadName()
        : QFileDialog::getOpenFileName(this, QString(), QString(), PictureFilter());
    if (name.isEmpty())
        return;
    QImageReader reader(name);
    const QImage image = reader.read();
    if (image.isNull()) {
        // The reader's own error text is shown, and the current picture stays unchanged.
        Application().MessageBox(reader.errorString(), windowTitle(), mtError);
        return;
    }
    SetPicture(image);
}

void TksOIPictEd::Save()
{
    // With no picture there is nothing to write, so no file name is asked for.
    if (FPicture.isNull())
        return;
    const QString name = OnAskSaveName
        ? OnAskSaveName()
        : QFileDialog::getSaveFileName(this, QString(), QString(), PictureFilter());
    if (name.isEmpty())
        return;
    // Written to a temporary file and renamed, so a failed save leaves an existing file whole.
    QSaveFile file(name);
    // The format comes from the lower-cased extension, so "photo.PNG" is written as "png"; a name
    // without an extension falls back to "png".
    QByteArray format = QFileInfo(name).suffix().toLower().toLatin1();
    if (format.isEmpty())
        format = "png";
    QImageWriter writer(&file, format);
    // The checks short-circuit: nothing is written if the file does not open, and commit runs only
    // after a successful write; any failure gives the same message.
    if (!file.open(QIODevice::WriteOnly) || !writer.write(FPicture) || !file.commit())
        Application().MessageBox(QStringLiteral("Cannot save %1").arg(name), windowTitle(), mtError);
}

void TksOIPictEd::Clear()
{
    SetPicture(QImage());
}

void TksOIPictEd::Copy()
{
    // A null picture leaves the clipboard as it was.
    if (!FPicture.isNull())
        QApplication::clipboard()->setImage(FPicture);
}

void TksOIPictEd::Paste()
{
    const QImage image = QApplication::clipboard()->image();
    // A clipboard without an image leaves the current picture in place.
    if (!image.isNull())
        SetPicture(image);
}
