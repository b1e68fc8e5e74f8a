// The check edit for screen readers: a check box named by its caption, checked, unchecked or
// grayed (mixed), toggled by its press and toggle actions as a click toggles it.

#include "editors/ksExEdtr.h"
#include "platform/Accessible.h"

#include <QAccessibleWidget>

namespace {

class TksCheckEditAccessible : public QAccessibleWidget
{
public:
    explicit TksCheckEditAccessible(TksInplaceCheckEdit *Edit)
        : QAccessibleWidget(Edit, QAccessible::CheckBox)
    { }

    TksInplaceCheckEdit *Edit() const { return static_cast<TksInplaceCheckEdit *>(widget()); }

    QString text(QAccessible::Text T) const override
    {
        if (T == QAccessible::Name && widget()->accessibleName().isEmpty())
            return AccessibleText(Edit()->Caption());
        return QAccessibleWidget::text(T);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = Edit()->State() == cbsChecked;
        s.checkStateMixed = Edit()->State() == cbsGrayed;
        s.pressed = Edit()->Pressed();
        return s;
    }

    QStringList actionNames() const override
    {
        return {QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::pressAction()};
    }

    void doAction(const QString &Action) override
    {
        if (actionNames().contains(Action))
            Edit()->Toggle();
    }
};

} // namespace

void InstallCheckEditAccessibility()
{
    InstallAccessibleFactoryFor<TksInplaceCheckEdit, TksCheckEditAccessible>("checkedit");
}
