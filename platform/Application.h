#pragma once
// The application object of the suite: the program's title and location, message boxes and
// the report of an exception that reaches the event loop. Tests replace the message box with
// SetMessageBoxHandler so that nothing waits for a person.

#include <QApplication>
#include <QPoint>
#include <QString>
#include <exception>
#include <functional>
#include <type_traits>

// Buttons and results, as the message box texts of the suite expect them.
enum TMsgDlgBtn {
    mbOK = 0x1,
    mbCancel = 0x2,
    mbYes = 0x4,
    mbNo = 0x8,
    mbAbort = 0x10,
    mbRetry = 0x20,
    mbIgnore = 0x40
};
enum TMsgDlgType { mtInformation, mtWarning, mtError, mtConfirmation };
enum TModalResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7
};

class TApplication
{
public:
    // DefaultButton is the TMsgDlgBtn that Enter presses, 0 for the box's own choice.
    using TMessageBoxHandler = std::function<int(
        const QString &Text, const QString &Caption, TMsgDlgType Type, int Buttons, int DefaultButton)>;
    using TExceptionHandler = std::function<void(const std::exception &E)>;

    static TApplication &Instance();

    QString Title() const;
    void SetTitle(const QString &Value);
    // The executable's path and folder; data files live next to it.
    static QString ExeName();
    static QString ExeDir();

    // Shows a modal message box and returns the TModalResult of the button pressed. A
    // confirmation whose safe answer is No or Cancel names it as DefaultButton, so that a
    // stray Enter does not confirm.
    int MessageBox(const QString &Text, const QString &Caption, TMsgDlgType Type = mtInformation,
        int Buttons = mbOK, int DefaultButton = 0);
    // Reports an exception in a message box captioned with the title (or hands it to OnException).
    void ShowException(const std::exception &E);

    void SetMessageBoxHandler(TMessageBoxHandler Handler) { FMessageBoxHandler = std::move(Handler); }
    // A handler that does not look at the default button.
    template<class F> void SetMessageBoxHandler(F Handler)
    {
        if constexpr (std::is_invocable_r_v<int, F &, const QString &, const QString &, TMsgDlgType, int,
                          int>)
            FMessageBoxHandler = std::move(Handler);
        else
            FMessageBoxHandler
                = [H = std::move(Handler)](const QString &Text, const QString &Caption, TMsgDlgType Type,
                      int Buttons, int) mutable { return H(Text, Caption, Type, Buttons); };
    }
    TExceptionHandler OnException;

    // Help by context number: the topic, or a popup of the topic at a screen point (HasPos
    // false: wherever the help system likes). There is no help system on this desktop: a
    // program that has one installs a handler; without one the requests do nothing.
    enum THelpCommand { hcTopic, hcPopup };
    using THelpHandler
        = std::function<void(THelpCommand Command, int Context, const QPoint &Pos, bool HasPos)>;
    void SetHelpHandler(THelpHandler Handler) { FHelpHandler = std::move(Handler); }
    void HelpContext(int Context);
    void HelpPopup(int Context, const QPoint &Pos, bool HasPos);

private:
    TApplication() = default;
    QString FTitle;
    TMessageBoxHandler FMessageBoxHandler;
    THelpHandler FHelpHandler;
};

inline TApplication &Application()
{
    return TApplication::Instance();
}

// The QApplication of a program built on the suite: an exception thrown by an event handler
// is reported through TApplication::ShowException instead of ending the program.
class TApplicationHost : public QApplication
{
public:
    TApplicationHost(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Runs a handler, reporting an exception it throws as the event loop would.
void SafeCall(const std::function<void()> &Handler);
