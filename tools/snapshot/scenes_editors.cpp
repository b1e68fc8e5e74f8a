// Scenes of the editors: the check edit in each button look and state.

#include "editors/ksEdLib.h"
#include "platform/Fonts.h"
#include "tools/snapshot/Scene.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGridLayout>
#include <QLabel>

CORVANE_SCENE(checkEditLooks, "checkedit-looks",
    "Check edits unchecked, checked, greyed, disabled and hot, in the 3D, flat, simple and hot-flat looks")
{
    // Fills the background so grid gaps are painted too. Row 0 holds the five column titles from
    // column 1 on. Each later row starts with a look's name and has five check edits, one per
    // column.
    QWidget host;
    host.setAutoFillBackground(true);
    const QFont font = MakeFont(QStringLiteral("Tahoma"), 11);
    auto *grid = new QGridLayout(&host);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(6);
    const char *columns[] = {"Unchecked", "Checked", "Greyed", "Disabled", "Hot"};
    for (int c = 0; c < 5; ++c) {
        auto *label = new QLabel(QLatin1String(columns[c]), &host);
        label->setFont(font);
        grid->addWidget(label, 0, c + 1);
    }
    struct Look
    {
        const char *name;
        TksEditButtonViewStyle style;
    };
    const Look looks[] = {{"3D", bts3D}, {"Flat", btsFlat}, {"Simple", btsSimple}, {"Hot flat", btsHotFlat}};
    int row = 1;
    for (const Look &look : looks) {
        // One controller per look is shared by that row's five edits, with hot tracking on.
        auto *controller = new TksCheckEditStyleController(&host);
        controller->SetButtonStyle(look.style);
        controller->SetHotTrack(true);
        auto *label = new QLabel(QLatin1String(look.name), &host);
        label->setFont(font);
        grid->addWidget(label, row, 0);
        for (int c = 0; c < 5; ++c) {
            auto *edit = new TksCheckEdit(&host);
            edit->setFont(font);
            edit->SetStyleController(controller);
            edit->SetAllowGrayed(true);
            edit->SetCaption(QStringLiteral("&Option"));
            // Both the width and the minimum width are 92, so the grid layout cannot narrow the
            // edits below their caption.
            edit->resize(92, edit->height());
            edit->setMinimumWidth(92);
            // Columns map to states like this: 0 is unchecked, 1 is checked, 2 is greyed, 3 is
            // checked and also disabled below, and 4 is unchecked. Greyed is allowed on every edit
            // before its state is set.
            edit->SetState(c == 1 || c == 3 ? cbsChecked : c == 2 ? cbsGrayed : cbsUnchecked);
            if (c == 3)
                edit->setEnabled(false);
            grid->addWidget(edit, row, c + 1);
            // The "Hot" column gets a synthetic enter event at (2, 2) once it is in the grid, so
            // that edit is told the pointer is over it.
            if (c == 4) {
                QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
                QApplication::sendEvent(edit, &enter);
            }
        }
        ++row;
    }
    return GrabWidget(&host);
}
