// The object inspector and its property editors: which editor and row each kind of property
// gets, how values show and parse, sets and sub-properties, dialogs, filtering, the change
// notification, refused values, and an inspected object that goes away.

#include "inspector/ksOI.h"
#include "inspector/ksOIStrsEd.h"
#include "platform/Application.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QtTest>

// A plain object exposed through TSample's read-only Style pointer. The inspector shows such an
// object as a row whose child rows are its own properties, here just Width.
class TSampleStyle : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Width READ Width WRITE SetWidth)

public:
    using QObject::QObject;
    int Width() const { return FWidth; }
    void SetWidth(int Value) { FWidth = Value; }

private:
    // Starts at 3 so that a child row has a known value to show before any edit.
    int FWidth = 3;
};

// A component declaring one property for each kind of value the inspector must handle. The
// declarations sit under private yet stay in the meta-object, so the inspector still lists them.
class TSample : public TComponent
{
    Q_OBJECT

public:
    // Declared through Q_ENUM, so its value names are what the enumeration editor shows and
    // accepts.
    enum TSampleKind { skFirst, skSecond, skThird };
    Q_ENUM(TSampleKind)
    enum TSampleOption { soBold = 0x1, soWide = 0x2, soTall = 0x4 };
    // Declared as flags, so the set editor lists one member row per value.
    Q_DECLARE_FLAGS(TSampleOptions, TSampleOption)
    Q_FLAG(TSampleOptions)

private:
    // Fixed has no writer and is not an object, and Extent is a type no editor takes; neither gets
    // a row.
    Q_PROPERTY(int Count MEMBER FCount)
    Q_PROPERTY(uint Size MEMBER FSize)
    Q_PROPERTY(QChar Letter MEMBER FLetter)
    Q_PROPERTY(bool Active MEMBER FActive)
    Q_PROPERTY(TSampleKind Kind MEMBER FKind)
    Q_PROPERTY(TSampleOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(qlonglong Big MEMBER FBig)
    Q_PROPERTY(double Ratio MEMBER FRatio)
    Q_PROPERTY(QString Caption MEMBER FCaption)
    Q_PROPERTY(QString Hint MEMBER FHint)
    Q_PROPERTY(int Color MEMBER FColor)
    Q_PROPERTY(int ModalResult MEMBER FModalResult)
    Q_PROPERTY(QKeySequence ShortCut MEMBER FShortCut)
    Q_PROPERTY(QDate Day MEMBER FDay)
    Q_PROPERTY(QFont Font MEMBER FFont)
    Q_PROPERTY(QStringList Lines MEMBER FLines)
    Q_PROPERTY(QPixmap Glyph READ Glyph WRITE SetGlyph)
    Q_PROPERTY(TSample *Buddy MEMBER FBuddy)
    Q_PROPERTY(TSampleStyle *Style READ Style)
    Q_PROPERTY(QString Fixed READ Fixed)
    Q_PROPERTY(QSize Extent MEMBER FExtent)

public:
    explicit TSample(QObject *AOwner = nullptr)
        : TComponent(AOwner)
    { }
    // Returns the embedded member, so edits through Style.Width change this object's own FStyle.
    TSampleStyle *Style() { return &FStyle; }
    TSampleOptions Options() const { return FOptions; }
    void SetOptions(TSampleOptions Value) { FOptions = Value; }
    QPixmap Glyph() const { return FGlyph; }
    void SetGlyph(const QPixmap &Value) { FGlyph = Value; }
    QString Fixed() const { return QStringLiteral("fixed"); }

    // The value 5 is what a refused integer entry leaves showing.
    int FCount = 5;
    uint FSize = 0;
    // A single character; a longer typed text is refused.
    QChar FLetter = u'x';
    bool FActive = false;
    TSampleKind FKind = skFirst;
    TSampleOptions FOptions;
    qlonglong FBig = 0;
    double FRatio = 0.5;
    QString FCaption;
    QString FHint;
    // Starts at a named colour, so the row shows a name rather than a number.
    int FColor = clBtnFace;
    int FModalResult = 0;
    QKeySequence FShortCut;
    QDate FDay;
    QFont FFont;
    QStringList FLines;
    QPixmap FGlyph;
    TSample *FBuddy = nullptr;
    // Held by value, so it lives and dies with the sample.
    TSampleStyle FStyle;
    QSize FExtent;
};

// Identical to TOtherPlayer except for the class. The file-name editor chosen for FileName
// therefore depends on the class alone.
class TMediaPlayer : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString FileName MEMBER FFileName)

public:
    using TComponent::TComponent;
    QString FFileName;
};

class TOtherPlayer : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString FileName MEMBER FFileName)

public:
    using TComponent::TComponent;
    QString FFileName;
};

namespace {
// Holds the message of the last exception passed to the application's handler. Tests compare it
// with the expected error text; it stays empty when a value is accepted.
QString ErrorShown;

// One form holding two samples and an inspector that shows the first. The form must be shown and
// active because the typing helpers need real keyboard focus.
struct TInspect
{
    QWidget form;
    TSample *sample = new TSample(&form);
    // A second TSample on the same form. It is a valid choice for Buddy and an alternative object
    // to inspect.
    TSample *buddy = new TSample(&form);
    TksObjectInspector *oi = new TksObjectInspector(&form);
    TInspect()
    {
        sample->SetName(QStringLiteral("Sample1"));
        buddy->SetName(QStringLiteral("Buddy1"));
        form.resize(320, 600);
        oi->setGeometry(0, 0, 320, 600);
        oi->SetInspectedComponent(sample);
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }
    // Finds the property editor behind the row at a dotted path such as "Font.Size".
    TksPropertyEditor *Editor(const QString &Path) const { return oi->EditorOf(oi->RowOfProperty(Path)); }
    QString Shown(const QString &Path) const
    {
        auto *row = qobject_cast<TksInspectorTextRow *>(oi->RowOfProperty(Path));
        // Rows that are not text rows show as "<no row>", so a wrong row type fails the comparison
        // visibly.
        return row ? row->Text() : QStringLiteral("<no row>");
    }
    // Types a value into the row's editor as a user would and commits it with Enter.
    void Type(const QString &Path, const QString &Text)
    {
        TksInspectorRow *row = oi->RowOfProperty(Path);
        QVERIFY(row);
        oi->setFocus();
        // Focus must be on the control and on this node before ShowEditor, or the in-place editor
        // opens on another row or not at all.
        oi->SetFocusedNode(row->Node());
        oi->ShowEditor();
        auto *editor = qobject_cast<TksInplaceTextEdit *>(oi->Editor());
        QVERIFY(editor && editor->isVisible());
        editor->LineEdit()->setFocus();
        // Selecting all first makes the typed text replace the old value instead of adding to it.
        editor->LineEdit()->selectAll();
        QTest::keyClicks(editor->LineEdit(), Text);
        QTest::keyClick(editor->LineEdit(), Qt::Key_Return);
    }
};
} // namespace

class tst_TksObjectInspector : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Each test starts with no recorded error. Exceptions are captured instead of shown, and
        // the dialog hook one test installs is cleared for the next.
        ErrorShown.clear();
        Application().OnException = [](const std::exception &e) { ErrorShown = QString::fromUtf8(e.what()); };
        SetOIDialogExec({});
    }

    void editorsAndRowsByKind_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << "Count"
                                 << "TksIntegerProperty"
                                 << "TksInspectorTextSpinRow"
                                 << "5";
        QTest::newRow("character") << "Letter"
                                   << "TksCharProperty"
                                   << "TksInspectorTextRow"
                                   << "x";
        QTest::newRow("boolean") << "Active"
                                 << "TksBoolProperty"
                                 << "TksInspectorTextPickRow"
                                 << "False";
        QTest::newRow("enumeration") << "Kind"
                                     << "TksEnumProperty"
                                     << "TksInspectorTextPickRow"
                                     << "skFirst";
        QTest::newRow("set") << "Options"
                             << "TksSetProperty"
                             << "TksInspectorTextRow"
                             << "[]";
        QTest::newRow("64-bit integer") << "Big"
                                        << "TksInt64Property"
                                        << "TksInspectorTextRow"
                                        << "0";
        // Formatted with the current locale so the expected decimal sign matches what the row
        // shows.
        QTest::newRow("float") << "Ratio"
                               << "TksFloatProperty"
                               << "TksInspectorTextRow" << QLocale().toString(0.5);
        QTest::newRow("caption") << "Caption"
                                 << "TksCaptionProperty"
                                 << "TksInspectorTextRow"
                                 << "";
        QTest::newRow("string") << "Hint"
                                << "TksStringProperty"
                                << "TksInspectorTextRow"
                                << "";
        // The component's own name gets a name editor, even though QObject's objectName property
        // itself is hidden.
        QTest::newRow("name") << "Name"
                              << "TksComponentNameProperty"
                              << "TksInspectorTextRow"
                              << "Sample1";
        QTest::newRow("colour") << "Color"
                                << "TksColorProperty"
                                << "TksInspectorTextPickRow"
                                << "clBtnFace";
        QTest::newRow("modal result") << "ModalResult"
                                      << "TksModalResultProperty"
                                      << "TksInspectorTextPickRow"
                                      << "mrNone";
        QTest::newRow("shortcut") << "ShortCut"
                                  << "TksShortCutProperty"
                                  << "TksInspectorTextPickRow"
                                  << "(None)";
        QTest::newRow("date") << "Day"
                              << "TksDateProperty"
                              << "TksInspectorTextDateRow"
                              << "";
        QTest::newRow("font") << "Font"
                              << "TksFontProperty"
                              << "TksInspectorTextButtonRow"
                              << "(TFont)";
        QTest::newRow("strings") << "Lines"
                                 << "TksStringsProperty"
                                 << "TksInspectorTextButtonRow"
                                 << "(TStrings)";
        QTest::newRow("bitmap") << "Glyph"
                                << "TksGraphicProperty"
                                << "TksInspectorTextButtonRow"
                                << "(None)";
        QTest::newRow("component") << "Buddy"
                                   << "TksComponentProperty"
                                   << "TksInspectorTextPickRow"
                                   << "";
        QTest::newRow("object") << "Style"
                                << "TksClassProperty"
                                << "TksInspectorTextRow"
                                << "(TSampleStyle)";
        // Tag is not declared by TSample, yet it gets a row with the 64-bit editor.
        QTest::newRow("tag") << "Tag"
                             << "TksInt64Property"
                             << "TksInspectorTextRow"
                             << "0";
    }
    void editorsAndRowsByKind()
    {
        QFETCH(QString, property);
        TInspect t;
        TksInspectorRow *row = t.oi->RowOfProperty(property);
        QVERIFY2(row, qPrintable(property));
        // The editor class is read from the class record the editor reports, and the row class
        // from the row's meta-object.
        QTEST(QString::fromLatin1(t.oi->EditorOf(row)->EditorClass().Name), "editor");
        QTEST(QString::fromLatin1(row->metaObject()->className()), "row");
        QTEST(t.Shown(property), "text");
    }

    void unshownProperties()
    {
        TInspect t;
        // No write access (and not an object), a type no editor takes, QObject's own name.
        QVERIFY(!t.oi->RowOfProperty("Fixed"));
        QVERIFY(!t.oi->RowOfProperty("Extent"));
        // The name appears only through the Name row, never as objectName.
        QVERIFY(!t.oi->RowOfProperty("objectName"));
        // In name order.
        QCOMPARE(t.oi->RowOf(t.oi->RootNodes(0))->Caption(), QStringLiteral("Active"));
    }

    void typedValues_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("error");
        QTest::newRow("integer") << "Count"
                                 << "42"
                                 << "42"
                                 << "";
        // 3000000000 is above the int range, so the value stays at 5 and the range message names
        // both limits.
        QTest::newRow("integer out of range") << "Count"
                                              << "3000000000"
                                              << "5"
                                              << "Value must be between -2147483648 and 2147483647";
        // The unsigned property reports its own range, 0 to 4294967295, when given -1.
        QTest::newRow("unsigned range") << "Size"
                                        << "-1"
                                        << "0"
                                        << "Value must be between 0 and 4294967295";
        QTest::newRow("not a number") << "Count"
                                      << "12x"
                                      << "5"
                                      << "'12x' is not a valid integer value";
        // "#" followed by a number enters a character by its code.
        QTest::newRow("character by code") << "Letter"
                                           << "#65"
                                           << "A"
                                           << "";
        // A control character cannot show as itself, so it is shown by its code.
        QTest::newRow("control character") << "Letter"
                                           << "#9"
                                           << "#9"
                                           << "";
        QTest::newRow("two characters") << "Letter"
                                        << "AB"
                                        << "x"
                                        << "Invalid property value";
        // Boolean text matches regardless of case and shows in its canonical form.
        QTest::newRow("boolean ignoring case") << "Active"
                                               << "tRUE"
                                               << "True"
                                               << "";
        QTest::newRow("boolean as number") << "Active"
                                           << "1"
                                           << "True"
                                           << "";
        QTest::newRow("enumeration") << "Kind"
                                     << "skThird"
                                     << "skThird"
                                     << "";
        QTest::newRow("unknown enumeration name") << "Kind"
                                                  << "skFourth"
                                                  << "skFirst"
                                                  << "Invalid property value";
        QTest::newRow("64-bit") << "Big"
                                << "9000000000"
                                << "9000000000"
                                << "";
        QTest::newRow("float") << "Ratio"
                               << "2.25" << QLocale().toString(2.25) << "";
        QTest::newRow("bad float") << "Ratio"
                                   << "two" << QLocale().toString(0.5)
                                   << "'two' is not a valid floating point value";
        QTest::newRow("modal result by name") << "ModalResult"
                                              << "mrok"
                                              << "mrOk"
                                              << "";
        // A number with no name is kept and shown as the number.
        QTest::newRow("modal result beyond the names") << "ModalResult"
                                                       << "11"
                                                       << "11"
                                                       << "";
        QTest::newRow("colour by name") << "Color"
                                        << "clRed"
                                        << "clRed"
                                        << "";
        // A number equal to a named colour's value shows as that name.
        QTest::newRow("colour by number") << "Color"
                                          << "65280"
                                          << "clLime"
                                          << "";
        // A value with no name shows in hex with a "$" prefix and eight digits.
        QTest::newRow("colour without a name") << "Color"
                                               << "1193046"
                                               << "$00123456"
                                               << "";
        QTest::newRow("shortcut") << "ShortCut"
                                  << "Ctrl+F5"
                                  << "Ctrl+F5"
                                  << "";
        // "(none)" in any case clears the shortcut.
        QTest::newRow("no shortcut") << "ShortCut"
                                     << "(none)"
                                     << "(None)"
                                     << "";
        QTest::newRow("unknown shortcut") << "ShortCut"
                                          << "Ctrl+Banana"
                                          << "(None)"
                                          << "Invalid property value";
        QTest::newRow("bad date") << "Day"
                                  << "someday"
                                  << ""
                                  << "'someday' is not a valid date";
        // Component names match regardless of case.
        QTest::newRow("component") << "Buddy"
                                   << "buddy1"
                                   << "Buddy1"
                                   << "";
        QTest::newRow("unknown component") << "Buddy"
                                           << "Nobody"
                                           << ""
                                           << "Invalid property value";
        // Grid names the inspector itself, a component on the form but not a TSample, so Buddy
        // refuses it.
        QTest::newRow("component of the wrong class") << "Buddy"
                                                      << "Grid"
                                                      << ""
                                                      << "Invalid property value";
        QTest::newRow("font size") << "Font.Size"
                                   << "21"
                                   << "21"
                                   << "";
    }
    void typedValues()
    {
        QFETCH(QString, property);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        TInspect t;
        // This gives the form a component named Grid for the wrong-class case.
        t.oi->setObjectName(QStringLiteral("Grid"));
        int changes = 0;
        t.oi->OnChange = [&](QObject *) { ++changes; };
        // Font is expanded so that its Font.Size child row can be focused and edited.
        t.oi->RowOfProperty("Font")->Node()->SetExpanded(true);
        t.Type(property, typed);
        QTEST(t.Shown(property), "shown");
        QCOMPARE(ErrorShown, error);
        // Each accepted value raises exactly one change notification; a refused one raises none.
        QCOMPARE(changes, error.isEmpty() ? 1 : 0);
        if (!error.isEmpty()) {
            // The editor keeps the typed text on the row for another try.
            QCOMPARE(t.oi->EditedNode(), t.oi->RowOfProperty(property)->Node());
            QCOMPARE(qobject_cast<TksInplaceTextEdit *>(t.oi->Editor())->Text(), typed);
        }
    }

    void setsShowTheirMembers()
    {
        TInspect t;
        TksInspectorRow *options = t.oi->RowOfProperty("Options");
        // One child row per flag value.
        QCOMPARE(options->Node()->Count(), 3);
        // The set row itself cannot be typed into; only its member rows change it.
        QVERIFY(options->ReadOnly());
        QCOMPARE(t.Shown("Options.soWide"), QStringLiteral("False"));
        t.oi->RowOfProperty("Options")->Node()->SetExpanded(true);
        // Typing into a member row sets or clears that flag on the sample.
        t.Type("Options.soWide", "True");
        QVERIFY(t.sample->FOptions.testFlag(TSample::soWide));
        QCOMPARE(t.Shown("Options"), QStringLiteral("[soWide]"));
        t.Type("Options.soBold", "true");
        // Members are listed in declaration order, not in the order they were set.
        QCOMPARE(t.Shown("Options"), QStringLiteral("[soBold,soWide]"));
        // "no" is accepted as false.
        t.Type("Options.soWide", "no");
        QCOMPARE(t.Shown("Options"), QStringLiteral("[soBold]"));
    }

    void objectsShowTheirProperties()
    {
        TInspect t;
        QCOMPARE(t.Shown("Style.Width"), QStringLiteral("3"));
        t.oi->RowOfProperty("Style")->Node()->SetExpanded(true);
        t.Type("Style.Width", "8");
        // The edit goes through the Style pointer into the sample's own embedded object.
        QCOMPARE(t.sample->FStyle.Width(), 8);
        // A row with child rows has a bold caption.
        QVERIFY(t.oi->RowOfProperty("Style")->Node()->HasChildren());
    }

    void valueListsAndCycling()
    {
        TInspect t;
        QCOMPARE(t.Editor("Kind")->ValueList(), (QStringList {"skFirst", "skSecond", "skThird"}));
        QCOMPARE(t.Editor("Active")->ValueList(), (QStringList {"False", "True"}));
        // The inspector itself is not a TSample, so only the two samples are offered, sorted by
        // name.
        QCOMPARE(t.Editor("Buddy")->ValueList(), (QStringList {"Buddy1", "Sample1"}));
        const QStringList shortcuts = t.Editor("ShortCut")->ValueList();
        QCOMPARE(shortcuts.size(), 83);
        QCOMPARE(shortcuts.constFirst(), QStringLiteral("(None)"));
        QCOMPARE(shortcuts.constLast(), QStringLiteral("Shift+Alt+BkSp"));
        QVERIFY(t.Editor("Color")->ValueList().contains("clInfoBk"));
        auto *pick = qobject_cast<TksInspectorTextPickRow *>(t.oi->RowOfProperty("Kind"));
        // The pick row's drop-down items are the editor's value list.
        QCOMPARE(pick->Items(), t.Editor("Kind")->ValueList());

        // A double-click on a value-list row takes the next value, wrapping at the end.
        int changes = 0;
        t.oi->OnChange = [&](QObject *) { ++changes; };
        t.oi->SetFocusedNode(t.oi->RowOfProperty("Kind")->Node());
        t.oi->setFocus();
        t.oi->ShowEditor();
        auto *editor = qobject_cast<TksInplaceTextEdit *>(t.oi->Editor());
        QTest::mouseDClick(editor->LineEdit(), Qt::LeftButton);
        QCOMPARE(t.sample->FKind, TSample::skSecond);
        QCOMPARE(editor->Text(), QStringLiteral("skSecond"));
        QTest::keyClick(editor->LineEdit(), Qt::Key_Return, Qt::ControlModifier);
        // Ctrl+Return moves to the next value as well. Two presses go from skSecond to skThird,
        // then wrap to skFirst.
        QTest::keyClick(editor->LineEdit(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(t.sample->FKind, TSample::skFirst);
        // One change for the double-click and one for each Ctrl+Return.
        QCOMPARE(changes, 3);
    }

    void pickingFromTheListApplies()
    {
        TInspect t;
        t.oi->setFocus();
        t.oi->SetFocusedNode(t.oi->RowOfProperty("Kind")->Node());
        t.oi->ShowEditor();
        auto *pick = qobject_cast<TksInplacePickEdit *>(t.oi->Editor());
        QVERIFY(pick);
        pick->DropDown();
        // End selects the last list entry, and Return applies it to the property without a
        // separate commit.
        QTest::keyClick(pick->List(), Qt::Key_End);
        QTest::keyClick(pick->List(), Qt::Key_Return);
        QCOMPARE(t.sample->FKind, TSample::skThird);
        QCOMPARE(t.Shown("Kind"), QStringLiteral("skThird"));
    }

    void captionsApplyAsTyped()
    {
        TInspect t;
        int changes = 0;
        t.oi->OnChange = [&](QObject *) { ++changes; };
        t.oi->setFocus();
        t.oi->SetFocusedNode(t.oi->RowOfProperty("Caption")->Node());
        t.oi->ShowEditor();
        auto *editor = qobject_cast<TksInplaceTextEdit *>(t.oi->Editor());
        // Caption text is applied on each keystroke, not on Enter.
        QTest::keyClicks(editor->LineEdit(), QStringLiteral("Hi"));
        QCOMPARE(t.sample->FCaption, QStringLiteral("Hi"));
        // One change per typed character: two for "Hi".
        QCOMPARE(changes, 2);
    }

    void mediaPlayerFileName()
    {
        RegisterStandardPropertyEditors();
        TMediaPlayer player;
        TOtherPlayer other;
        // Finds the published FileName property of an object, or returns an empty pointer.
        const auto info = [](QObject *o) {
            for (const TksPropInfoPtr &p : PublishedProperties(o->metaObject()))
                if (p->Name == "FileName")
                    return p;
            return TksPropInfoPtr();
        };
        QCOMPARE(FindPropertyEditor(&player, *info(&player)), &TksMPFilenameProperty::StaticClass());
        // The same property on another class falls back to the general string editor.
        QCOMPARE(FindPropertyEditor(&other, *info(&other)), &TksStringProperty::StaticClass());
    }

    void registrationsPreferClassAndName()
    {
        RegisterStandardPropertyEditors();
        TSample s;
        TksPropInfoPtr hint;
        for (const TksPropInfoPtr &p : PublishedProperties(s.metaObject()))
            if (p->Name == "Hint")
                hint = p;
        QCOMPARE(FindPropertyEditor(&s, *hint), &TksStringProperty::StaticClass());
        // An editor registered for this class and type beats the general string editor.
        RegisterPropertyEditor(
            "String", &TSample::staticMetaObject, QString(), TksCaptionProperty::StaticClass());
        QCOMPARE(FindPropertyEditor(&s, *hint), &TksCaptionProperty::StaticClass());
        // A newer registration without class or name does not replace the more specific one.
        RegisterPropertyEditor("String", static_cast<const QMetaObject *>(nullptr), QString(),
            TksImeNameProperty::StaticClass());
        QCOMPARE(FindPropertyEditor(&s, *hint), &TksCaptionProperty::StaticClass());
        // An editor registered for class, type and property name beats the class-only one. The
        // lower-case "hint" still matches Hint.
        RegisterPropertyEditor(
            "String", &TSample::staticMetaObject, QStringLiteral("hint"), TksFontNameProperty::StaticClass());
        QCOMPARE(FindPropertyEditor(&s, *hint), &TksFontNameProperty::StaticClass());
    }

    void rowClasses()
    {
        RegisterStandardPropertyEditors();
        // Editors are created from their class records; each one is owned here and freed by the
        // unique_ptr.
        std::unique_ptr<TksPropertyEditor> e(TksTabOrderProperty::StaticClass().Create());
        // The tab-order editor gets a spin row of its own registration.
        QCOMPARE(RowClassFor(e.get()), &TksInspectorTextSpinRow::staticMetaObject);
        e.reset(TksTimeProperty::StaticClass().Create());
        QCOMPARE(RowClassFor(e.get()), &TksInspectorTextTimeRow::staticMetaObject);
        // Without an exact registration the oldest matching ancestor registration counts.
        e.reset(TksInt64Property::StaticClass().Create());
        QCOMPARE(RowClassFor(e.get()), &TksInspectorTextRow::staticMetaObject);
        e.reset(TksCharProperty::StaticClass().Create());
        QCOMPARE(RowClassFor(e.get()), &TksInspectorTextRow::staticMetaObject);
    }

    void severalObjects()
    {
        RegisterStandardPropertyEditors();
        TSample a, b;
        b.FCount = 9;
        QStringList names;
        QHash<QString, bool> equal;
        // With several objects, each editor passed to the callback belongs to the callback. It is
        // wrapped at once so it is freed, and it covers both objects.
        GetComponentProperties({&a, &b}, [&](TksPropertyEditor *e) {
            std::unique_ptr<TksPropertyEditor> owned(e);
            names << e->PropertyName();
            equal.insert(e->PropertyName(), e->ValuesEqual());
            QCOMPARE(e->PropCount(), 2);
        });
        QVERIFY(!names.contains("Name")); // not for several objects at once
        QVERIFY(names.contains("Count") && names.contains("Caption"));
        // Count differs between the objects (5 and 9); Ratio is 0.5 in both.
        QVERIFY(!equal.value("Count"));
        QVERIFY(equal.value("Ratio"));
    }

    void filteringProperties()
    {
        TInspect t;
        QStringList asked;
        // The filter is asked once per property, inherited ones such as Tag included, and accepts
        // only names starting with C.
        t.oi->OnFilterProperty = [&](QObject *, const QString &name, bool &accept) {
            asked << name;
            accept = name.startsWith(u'C');
        };
        // Filtering takes effect when a component is inspected, so the object is set again after
        // installing it.
        t.oi->SetInspectedComponent(t.buddy);
        QVERIFY(asked.contains("Tag"));
        for (int i = 0; i < t.oi->RootCount(); ++i)
            QVERIFY(t.oi->RowOf(t.oi->RootNodes(i))->Caption().startsWith(u'C'));
        QVERIFY(t.oi->RowOfProperty("Count"));
    }

    void reinspectingKeepsTheSelectedName()
    {
        TInspect t;
        t.oi->SetFocusedNode(t.oi->RowOfProperty("Ratio")->Node());
        // Ratio exists on the new object too, so it stays the focused row.
        t.oi->SetInspectedComponent(t.buddy);
        QCOMPARE(t.oi->FocusedRow()->Caption(), QStringLiteral("Ratio"));
        TSampleStyle style;
        // TSampleStyle has no Ratio, so the focus falls to Width, its only shown property.
        t.oi->SetInspectedComponent(&style);
        QCOMPARE(t.oi->FocusedRow()->Caption(), QStringLiteral("Width"));
    }

    void destroyedObjectEmptiesTheInspector()
    {
        TInspect t;
        t.oi->setFocus();
        t.oi->SetFocusedNode(t.oi->RowOfProperty("Hint")->Node());
        t.oi->ShowEditor();
        QTest::keyClicks(
            qobject_cast<TksInplaceTextEdit *>(t.oi->Editor())->LineEdit(), QStringLiteral("gone"));
        // Deleting the object in the middle of an edit must tear the whole inspector down, the
        // open editor included.
        delete t.sample;
        QCOMPARE(t.oi->InspectedComponent(), nullptr);
        QCOMPARE(t.oi->RowCount(), 0);
        QCOMPARE(t.oi->Count(), 0);
        QCOMPARE(t.oi->EditedNode(), nullptr);
        // Painting the emptied control must still work after the object is gone.
        t.oi->grab();
    }

    void stringListDialog()
    {
        TInspect t;
        t.sample->FLines = {QStringLiteral("one"), QStringLiteral("two")};
        QString caption, count;
        // The hook receives the dialog in place of showing it. It records the title and line-count
        // label, replaces the text, and reports acceptance.
        SetOIDialogExec([&](QDialog *d) {
            auto *ed = qobject_cast<TksOIStrsEd *>(d);
            caption = ed->windowTitle();
            count = ed->LineCount()->text();
            // The trailing newline does not add an empty fourth line.
            ed->Memo()->setPlainText(QStringLiteral("a\nb\nc\n"));
            return int(QDialog::Accepted);
        });
        t.oi->SetFocusedNode(t.oi->RowOfProperty("Lines")->Node());
        t.oi->setFocus();
        t.oi->ShowEditor();
        auto *button = qobject_cast<TksInplaceButtonEdit *>(t.oi->Editor());
        QVERIFY(button);
        // Clicking the editor's first button opens the dialog for the focused property.
        QTest::mouseClick(button, Qt::LeftButton, {}, button->ButtonRect(0).center());
        // The dialog title is the component name and property path.
        QCOMPARE(caption, QStringLiteral("Sample1.Lines"));
        QCOMPARE(count, QStringLiteral("2 line(s)"));
        QCOMPARE(t.sample->FLines, (QStringList {"a", "b", "c"}));
    }

    void graphicsClearWithAnEmptyText()
    {
        TInspect t;
        QPixmap p(4, 4);
        p.fill(Qt::red);
        t.sample->FGlyph = p;
        // The glyph was set directly on the sample, so the rows are refreshed to show it.
        t.oi->RefreshRows();
        QCOMPARE(t.Shown("Glyph"), QStringLiteral("(TBitmap)"));
        // Empty text clears the graphic.
        t.Editor("Glyph")->ApplyText(QString());
        QVERIFY(t.sample->FGlyph.isNull());
    }

    void baseEditorSlots()
    {
        TksPropertyEditor base;
        QCOMPARE(base.ValueText(), QStringLiteral("(Unknown)"));
        QCOMPARE(base.EditLimit(), 255);
        // A bare editor supports only multi-selection, shows "(Unknown)", ignores applied text and
        // offers no value list.
        QCOMPARE(base.Attributes(), TksPropertyAttributes(paMultiSelect));
        base.ApplyText(QStringLiteral("ignored"));
        base.EditValue();
        QVERIFY(base.ValueList().isEmpty());
        TksOrdinalProperty ordinal;
        // Ordinal editors limit the typed text to 63 characters, not the base editor's 255.
        QCOMPARE(ordinal.EditLimit(), 63);
    }
};

QTEST_MAIN(tst_TksObjectInspector)
#include "tst_TksObjectInspector.moc"
