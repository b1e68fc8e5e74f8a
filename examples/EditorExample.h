#pragma once
// The "WordPad" page: the text editor of CustomEditor.h with the Format bar, the status bar's
// caret position and "Modified", and the editor's popup menu bound to the rich edit the first
// time the page is shown.

#include "examples/CustomEditor.h"

class TfrmEditorExample : public TfrmCustomEditor
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TfrmEditorExample(QWidget *AOwner = nullptr);

    void SetFrameVisible(bool Value) override;

protected:
    void CreateOperations() override;
    void CreateBars() override;
    void UpdateStatusBar() override;

private:
    // The font a status bar panel paints with, and the width that holds a caption that wide.
    static QFont PanelFont(TksBarItem *Item);
    static int PanelWidth(TksBarItem *Item, int CaptionWidth);

    bool FPopupLinked = false;
};

// Registers the page with the frame manager; a second call does nothing.
void RegisterEditorExamplePage();
