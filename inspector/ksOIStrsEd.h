#pragma once
// The string list editor of the object inspector: a memo with the list's text, the number of
// its lines, OK and Cancel.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TksOIStrsEd : public QDialog
{
    Q_OBJECT

public:
    explicit TksOIStrsEd(QWidget *AParent = nullptr);

    QString Text() const;
    void SetText(const QString &Value);
    QPlainTextEdit *Memo() const { return FMemo; }
    QLabel *LineCount() const { return FLineCount; }
    QPushButton *OkButton() const { return FOk; }

private:
    void UpdateLineCount();

    QPlainTextEdit *FMemo;
    QLabel *FLineCount;
    QPushButton *FOk;
};
