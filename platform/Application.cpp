/*
 * Implements the application singleton. It gives the title, falling back to the executable's name,
 * and a message box that an installed handler can replace. It also reports exceptions and forwards
 * help requests to an installed handler. MessageBox turns TMsgDlgBtn bit flags into Qt standard
 * buttons, and the pressed Qt button back into a TModalResult, through one shared table.
 * TApplicationHost::notify and SafeCall both send a caught std::exception to ShowException.
 * ShowException uses OnException when it is set and MessageBox otherwise.
 */
#include "platform/Application.h"

#include "platform/Exceptions.h"

#include <QFileInfo>
#include <QMessageBox>

TApplication &TApplication::Instance()
{
    // A function-local static is built on the first call. The constructor is private, so this is
    // the only instance.
    static TApplication instance;
    return instance;
}

QString TApplication::Title() const
{
    if (!FTitle.isEmpty())
        return FTitle;
    // With no title set, the name comes from the executable file, e.g. "tool.exe" gives "tool".
    return QFileInfo(ExeName()).completeBaseName();
}

void TApplication::SetTitle(const QString &Value)
{
    FTitle = Value;
    // Before a QApplication exists only FTitle is stored, and Title() still returns it.
    if (qApp)
        QApplication::setApplicationDisplayName(Value);
}

QString TApplication::ExeName()
{
    return QCoreApplication::applicationFilePath();
}

QString TApplication::ExeDir()
{
    return QCoreApplication::applicationDirPath();
}

int TApplication::MessageBox(
    const QString &Text, const QString &Caption, TMsgDlgType Type, int Buttons, int DefaultButton)
{
    // An installed handler replaces the dialog completely, and its return value is passed back
    // unchanged.
    if (FMessageBoxHandler)
        return FMessageBoxHandler(Text, Caption, Type, Buttons, DefaultButton);

    QMessageBox box;
    box.setWindowTitle(Caption.isEmpty() ? Title() : Caption);
    box.setText(Text);
    switch (Type) {
    case mtInformation:
        box.setIcon(QMessageBox::Information);
        break;
    case mtWarning:
        box.setIcon(QMessageBox::Warning);
        break;
    case mtError:
        box.setIcon(QMessageBox::Critical);
        break;
    case mtConfirmation:
        box.setIcon(QMessageBox::Question);
        break;
    }
    struct Map
    {
        int button;
        QMessageBox::StandardButton qt;
        TModalResult result;
    };
    // Each row ties a flag, a Qt button and a modal result together. The same table drives
    // building the buttons, choosing the default and mapping the answer.
    static const Map maps[] = {
        {mbOK, QMessageBox::Ok, mrOk},
        {mbCancel, QMessageBox::Cancel, mrCancel},
        {mbYes, QMessageBox::Yes, mrYes},
        {mbNo, QMessageBox::No, mrNo},
        {mbAbort, QMessageBox::Abort, mrAbort},
        {mbRetry, QMessageBox::Retry, mrRetry},
        {mbIgnore, QMessageBox::Ignore, mrIgnore},
    };
    QMessageBox::StandardButtons qtButtons;
    for (const Map &m : maps)
        if (Buttons & m.button)
            qtButtons |= m.qt;
    // If Buttons is 0, or has no known bits, the box still gets an OK button so it can be closed.
    box.setStandardButtons(qtButtons ? qtButtons : QMessageBox::Ok);
    // The default is set only when it is among the requested buttons. DefaultButton 0 matches no
    // row and leaves the choice to Qt.
    for (const Map &m : maps)
        if (m.button == DefaultButton && (Buttons & m.button))
            box.setDefaultButton(m.qt);
    const auto pressed = QMessageBox::StandardButton(box.exec());
    for (const Map &m : maps)
        if (m.qt == pressed)
            return m.result;
    // A value from exec() that matches no row is reported as mrCancel.
    return mrCancel;
}

void TApplication::ShowException(const std::exception &E)
{
    if (OnException) {
        OnException(E);
        return;
    }
    // The suite's own exceptions supply Message(). For any other exception, what() is decoded from
    // the local 8-bit encoding.
    const auto *own = dynamic_cast<const Exception *>(&E);
    MessageBox(own ? own->Message() : QString::fromLocal8Bit(E.what()), Title(), mtError, mbOK);
}

void TApplication::HelpContext(int Context)
{
    // Context 0 means no topic, so it is ignored, as a missing handler is.
    if (FHelpHandler && Context != 0)
        FHelpHandler(hcTopic, Context, QPoint(), false);
}

void TApplication::HelpPopup(int Context, const QPoint &Pos, bool HasPos)
{
    if (FHelpHandler && Context != 0)
        FHelpHandler(hcPopup, Context, Pos, HasPos);
}

TApplicationHost::TApplicationHost(int &argc, char **argv)
    : QApplication(argc, argv)
{ }

bool TApplicationHost::notify(QObject *receiver, QEvent *event)
{
    // Only std::exception is caught here, and an event whose handler threw counts as not handled
    // (false).
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        Application().ShowException(e);
    }
    return false;
}

void SafeCall(const std::function<void()> &Handler)
{
    try {
        // An empty function is skipped rather than called.
        if (Handler)
            Handler();
    } catch (const std::exception &e) {
        Application().ShowException(e);
    }
}
