#pragma once
// The picture editor of the object inspector: a preview of the picture ("(None)" when there
// is none), load, save, clear, copy and paste, OK and Cancel.

#include <QDialog>
#include <QImage>

class QLabel;
class QMenu;
class QPushButton;

class TksOIPictEd : public QDialog
{
    Q_OBJECT

public:
    explicit TksOIPictEd(QWidget *AParent = nullptr);

    QImage Picture() const { return FPicture; }
    void SetPicture(const QImage &Value);
    // The file filter of the load and save dialogs, in Qt's form.
    static QString PictureFilter();

    // Load and save ask for a file name through these (a file dialog by default).
    std::function<QString()> OnAskLoadName;
    std::function<QString()> OnAskSaveName;

    void Load();
    void Save();
    void Clear();
    void Copy();
    void Paste();

    QLabel *Preview() const { return FPreview; }
    QMenu *PopupMenu() const { return FMenu; }

private:
    void UpdatePreview();

    QImage FPicture;
    QLabel *FPreview;
    QMenu *FMenu;
};
