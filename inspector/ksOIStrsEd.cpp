/*
 * Edits a block of text in a memo, with a label above it that gives the number of lines. The label
 * is recounted on every textChanged signal, and setPlainText emits that signal too, so SetText
 * keeps the count current. Text and SetText read and write the memo directly.
 */
#include "inspector/ksOIStrsEd.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TksOIStrsEd::TksOIStrsEd(QWidget *AParent)
    : QDialog(AParent)
    , FMemo(new QPlainTextEdit(this))
    , FLineCount(new QLabel(this))
    , FOk(new QPushButton(QStringLiteral("OK"), this))
{
    setWindowTitle(QStringLiteral("String List Editor"));
    // Wrapping is off, so each visible row is one line of the list.
    FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    FOk->setDefault(true);
    connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FMemo, &QPlainTextEdit::textChanged, this, &TksOIStrsEd::UpdateLineCount);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FLineCount);
    layout->addWidget(FMemo, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(FOk);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    resize(420, 300);
    // The count is set once here, because the memo starts empty and has emitted no change yet.
    UpdateLineCount();
}

QString TksOIStrsEd::Text() const
{
    return FMemo->toPlainText();
}

void TksOIStrsEd::SetText(const QString &Value)
{
    FMemo->setPlainText(Value);
}

void TksOIStrsEd::UpdateLineCount()
{
    // An empty memo holds no lines; a final line break does not start another.
    const QString text = FMemo->toPlainText();
    // Worked counts: "a\nb" gives 1+1 = 2; "a\nb\n" gives 3-1 = 2; "\n" gives 2-1 = 1.
    int lines = text.isEmpty() ? 0 : int(text.count(u'\n')) + 1;
    if (text.endsWith(u'\n'))
        --lines;
    FLineCount->setText(QString::number(lines) + QStringLiteral(" line(s)"));
}
