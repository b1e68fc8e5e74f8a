/*
 * Builds a modal dialog that asks for an item class, a category, a name and a caption, and creates
 * the item when the dialog is accepted. The constructor fills the type list from the listed item
 * classes and proposes a name at once, and activating a type proposes a fresh one. Accepting
 * reaches done, which closes the dialog only when BOkClick has created the item; a refused name
 * gets a new proposal and the dialog stays open. ShowAddItemDialog runs the dialog and hands back
 * the created item.
 */
#include "bars/presentation/ksBarItemEd.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

TksBarItemAddEditor::TksBarItemAddEditor(TksBarManager *Manager, int Category)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , FManager(Manager)
{
    // The dialog takes the customizing form's font only when both a manager and its form exist.
    if (QWidget *form = Manager ? Manager->CustomizingForm() : nullptr)
        setFont(form->font());
    setWindowTitle(ksBarStrs::sksAddItemCaption);
    setFixedSize(263, 150);
    const QString labels[] = {ksBarStrs::sksAddItemType, ksBarStrs::sksAddItemCategory,
        ksBarStrs::sksAddItemName, ksBarStrs::sksAddItemItemCaption};
    // The four labels sit 28 apart, each 4 below the top of the field it names.
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(labels[i], this);
        label->setGeometry(8, 12 + 28 * i, 52, 16);
    }
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setGeometry(62, 8, 194, 22);
    ComboBox1->setMaxVisibleItems(100);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName("ComboBox2");
    ComboBox2->setGeometry(62, 36, 194, 22);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setGeometry(62, 64, 194, 21);
    Edit2 = new QLineEdit(ksBarStrs::sksNewItemCaption, this);
    Edit2->setObjectName("Edit2");
    Edit2->setGeometry(62, 92, 194, 21);
    BOk = new QPushButton(ksBarStrs::sksOK, this);
    BOk->setObjectName("BOk");
    BOk->setGeometry(102, 121, 75, 23);
    BOk->setDefault(true);
    BCancel = new QPushButton(ksBarStrs::sksCancel, this);
    BCancel->setObjectName("BCancel");
    BCancel->setGeometry(181, 121, 75, 23);
    connect(BOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);

    if (Manager) {
        ComboBox2->addItems(Manager->Categories()->ToStringList());
        // A category index outside the list falls back to the first category.
        ComboBox2->setCurrentIndex(Category >= 0 && Category < ComboBox2->count() ? Category : 0);
    }
    // Each entry stores its listed index n, because skipped null classes make the combo position
    // differ from n.
    for (int n = 0; n < ListedBarItemCount(); ++n)
        if (const QMetaObject *meta = ListedBarItem(n))
            ComboBox1->addItem(QString::fromLatin1(meta->className()), QVariant::fromValue(n));
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
    connect(ComboBox1, &QComboBox::activated, this, &TksBarItemAddEditor::ComboBox1Click);
    // Fills the name field with a proposal before the user picks a type.
    ComboBox1Click();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

const QMetaObject *TksBarItemAddEditor::ChosenClass() const
{
    const int index = ComboBox1->currentIndex();
    // No selection, as with an empty type list, yields no class.
    return index >= 0 ? ListedBarItem(ComboBox1->itemData(index).toInt()) : nullptr;
}

QString TksBarItemAddEditor::ProposedName(const TksBarManager *Manager, const QMetaObject *Class)
{
    if (!Class)
        return {};
    const QString base = QString::fromLatin1(Class->className()).mid(1);
    auto taken = [Manager](const QString &Name) {
        for (int i = 0; Manager && i < Manager->ItemCount(); ++i)
            if (Manager->Items(i)->Name().compare(Name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // A class named TksBarItem gives ksBarItem1, or ksBarItem2 when an item named KSBARITEM1
    // exists; without a manager nothing counts as taken, so the number is 1.
    for (int n = 1;; ++n)
        if (const QString name = base + QString::number(n); !taken(name))
            return name;
}

void TksBarItemAddEditor::ComboBox1Click()
{
    Edit1->setText(ProposedName(FManager, ChosenClass()));
}

void TksBarItemAddEditor::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    Edit1->setFocus();
}

bool TksBarItemAddEditor::BOkClick()
{
    const QMetaObject *meta = ChosenClass();
    if (!FManager || !meta)
        return false;
    QWidget *form = FManager->OwnerForm();
    // The form's components and the manager's items share one name space.
    const QString name = Edit1->text();
    bool taken = false;
    // Without a form only the manager's items are checked.
    for (QObject *child : form ? form->children() : QObjectList())
        taken = taken || child->objectName().compare(name, Qt::CaseInsensitive) == 0;
    if (taken || FManager->ItemByName(name)) {
        ComboBox1Click();
        Edit1->setFocus();
        return false;
    }
    // newInstance gives null when the class has no invokable constructor taking a QObject pointer,
    // and deleting null does nothing.
    QObject *created = meta->newInstance(Q_ARG(QObject *, form));
    auto *item = qobject_cast<TksBarItem *>(created);
    if (!item) {
        delete created;
        return false;
    }
    try {
        item->SetName(name);
        item->SetBarManager(FManager);
        // An empty category list gives -1 here.
        item->SetCategory(ComboBox2->currentIndex());
        item->SetCaption(Edit2->text());
        FManager->DesignerModified();
    } catch (const std::exception &) {
        // The name was refused: another one is proposed and the dialog stays.
        delete item;
        ComboBox1Click();
        Edit1->setFocus();
        return false;
    }
    // FItem is a QPointer, so CreatedItem returns null once the item has been destroyed.
    FItem = item;
    return true;
}

void TksBarItemAddEditor::done(int Result)
{
    // OK is the default button, so both a click and Enter accept, and every accept goes through
    // BOkClick; a refusal returns early and keeps the dialog open.
    if (Result == Accepted && !BOkClick())
        return;
    QDialog::done(Result);
}

TksBarItem *ShowAddItemDialog(TksBarManager *Manager, int Category)
{
    TksBarItemAddEditor dialog(Manager, Category);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return dialog.CreatedItem();
}
