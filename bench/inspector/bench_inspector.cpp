// The inspector grid with 10,000 rows in three levels, half of the rows with children
// expanded: building, expanding everything, painting, and scrolling from top to bottom painting
// each page; then the object inspector showing every property of a bar manager. The peers, in
// the same run: a QTreeWidget with the same rows, and a QTreeWidget used as property browsers
// use it, an item per property and an editor widget on each value.

#include "bars/model/ksBar.h"
#include "bench/common/Timing.h"
#include "inspector/ksOI.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPainter>
#include <QScrollBar>
#include <QTreeWidget>
#include <cstdio>
#include <memory>

namespace {
// Each root gets nine children and each child ten leaves, so the tree is three levels deep with
// leaves only on the third.
constexpr int kRoots = 100, kChildren = 9, kGrandChildren = 10; // 100 + 900 + 9,000 rows
// One size is used for the inspector's form, the peer tree and the image in main, so both sides
// paint pages of the same area.
const QSize kSize(420, 600);

void Report(const char *what, double ours, double peer)
{
    // The ratio is inspector time over tree time, so above 1 means the inspector was slower; a
    // peer time of zero prints 0 instead of dividing by it.
    std::printf("%-40s inspector %9.2f ms   QTreeWidget %9.2f ms   ratio %.2f\n", what, ours, peer,
        peer > 0 ? ours / peer : 0.0);
}

// Holds a form that owns the grid; each Build assigns a new form, and the old form is destroyed
// with its child grid, so every timed build starts from nothing.
struct TOurs
{
    std::unique_ptr<QWidget> form;
    // Not owning: the form deletes it, so the pointer is only good until the next Build replaces
    // the form.
    TksInspector *grid = nullptr;
    void Build()
    {
        form = std::make_unique<QWidget>();
        form->resize(kSize);
        grid = new TksInspector(form.get());
        grid->setObjectName(QStringLiteral("Grid"));
        grid->setGeometry(QRect(QPoint(0, 0), kSize));
        // Paired with EndUpdate below; all rows, parents and expansion flags are set between the
        // two calls.
        grid->BeginUpdate();
        for (int r = 0; r < kRoots; ++r) {
            // Each row is added at top level first; MoveNode with namAddChild then puts it under
            // its parent row.
            auto *root = grid->AddRow<TksInspectorTextRow>();
            root->SetCaption(QStringLiteral("Root %1").arg(r));
            root->SetText(QStringLiteral("value %1").arg(r));
            for (int c = 0; c < kChildren; ++c) {
                auto *child = grid->AddRow<TksInspectorTextRow>();
                child->SetCaption(QStringLiteral("Child %1.%2").arg(r).arg(c));
                child->SetText(QStringLiteral("value %1.%2").arg(r).arg(c));
                grid->MoveNode(child->Node(), root->Node(), TCustomksInspector::namAddChild);
                for (int g = 0; g < kGrandChildren; ++g) {
                    auto *leaf = grid->AddRow<TksInspectorTextRow>();
                    leaf->SetCaption(QStringLiteral("Leaf %1.%2.%3").arg(r).arg(c).arg(g));
                    leaf->SetText(QStringLiteral("%1").arg(g * 1000 + c));
                    grid->MoveNode(leaf->Node(), child->Node(), TCustomksInspector::namAddChild);
                }
                // Even children (0, 2, 4, 6, 8) are expanded, 5 of 9; under a collapsed root the
                // flag is kept but those rows stay out of view.
                child->Node()->SetExpanded(c % 2 == 0);
            }
            // Even roots are expanded, 50 of 100.
            root->Node()->SetExpanded(r % 2 == 0);
        }
        grid->EndUpdate();
        form->show();
    }
    // Calls Expand(true) on each of the RootCount roots inside one update bracket; main prints
    // Count afterwards to show how many rows are listed.
    void ExpandAll()
    {
        grid->BeginUpdate();
        for (int i = 0; i < grid->RootCount(); ++i)
            grid->RootNodes(i)->Expand(true);
        grid->EndUpdate();
    }
};

// The same 100/9/10 tree with the same captions and values, owned by a unique_ptr and replaced on
// each Build.
struct TPeer
{
    std::unique_ptr<QTreeWidget> tree;
    void Build()
    {
        tree = std::make_unique<QTreeWidget>();
        tree->resize(kSize);
        tree->setColumnCount(2);
        // Tells the view every row has the same height, so it need not measure rows one by one.
        tree->setUniformRowHeights(true);
        // The header is hidden so that, like the inspector, the view shows only rows.
        tree->header()->hide();
        // Children are attached through their parent constructors; the roots join the tree in one
        // addTopLevelItems call.
        QList<QTreeWidgetItem *> roots;
        for (int r = 0; r < kRoots; ++r) {
            auto *root
                = new QTreeWidgetItem({QStringLiteral("Root %1").arg(r), QStringLiteral("value %1").arg(r)});
            for (int c = 0; c < kChildren; ++c) {
                auto *child = new QTreeWidgetItem(root,
                    {QStringLiteral("Child %1.%2").arg(r).arg(c),
                        QStringLiteral("value %1.%2").arg(r).arg(c)});
                for (int g = 0; g < kGrandChildren; ++g)
                    new QTreeWidgetItem(child,
                        {QStringLiteral("Leaf %1.%2.%3").arg(r).arg(c).arg(g),
                            QStringLiteral("%1").arg(g * 1000 + c)});
            }
            roots.append(root);
        }
        tree->addTopLevelItems(roots);
        // Expansion is applied only after the items belong to the tree, since setExpanded acts
        // through the item's tree widget.
        for (int r = 0; r < kRoots; ++r) {
            QTreeWidgetItem *root = tree->topLevelItem(r);
            // Stepping by 2 expands children 0, 2, 4, 6, 8, matching the c % 2 == 0 rule in TOurs.
            for (int c = 0; c < kChildren; c += 2)
                root->child(c)->setExpanded(true);
            root->setExpanded(r % 2 == 0);
        }
        tree->show();
    }
};

void Paint(QWidget *Viewport, QImage &Target)
{
    // Renders into the shared image, so both sides pay the same cost of drawing into memory.
    Viewport->render(&Target);
}

// Every page from the top to the bottom, painted; returns the total and the slowest page.
std::pair<double, double> ScrollOurs(TksInspector *Grid, QImage &Target)
{
    double worst = 0, total = 0;
    // Moves down by the number of fully visible rows. For example, with 30 such rows the tops are
    // 0, 30, 60 and so on; once a request is past the last top the grid accepts, TopIndex reads
    // back smaller, that page is still timed, and the loop stops.
    for (int top = 0;; top += Grid->FullRows()) {
        const double ms = BenchTiming::Millis([&] {
            Grid->SetTopIndex(top);
            Paint(Grid->viewport(), Target);
        });
        worst = std::max(worst, ms);
        total += ms;
        if (Grid->TopIndex() < top)
            break;
    }
    return {total, worst};
}

std::pair<double, double> ScrollPeer(QTreeWidget *Tree, QImage &Target)
{
    double worst = 0, total = 0;
    QScrollBar *bar = Tree->verticalScrollBar();
    // Moves down one page step at a time; setValue clamps, so the last step paints the bottom page
    // before v reaches or passes maximum and the loop stops.
    for (int v = 0;; v += bar->pageStep()) {
        const double ms = BenchTiming::Millis([&] {
            bar->setValue(v);
            Paint(Tree->viewport(), Target);
        });
        worst = std::max(worst, ms);
        total += ms;
        if (v >= bar->maximum())
            break;
    }
    return {total, worst};
}

// A property browser on a tree widget: an item per property, an editor on each value.
void BuildPropertyTree(QTreeWidget &Tree, QObject *Object)
{
    // Clearing deletes the earlier items and their editors, so each timed run builds from an empty
    // tree.
    Tree.clear();
    const QMetaObject *meta = Object->metaObject();
    // Starts after QObject's own properties, so objectName is left out and only properties
    // declared by subclasses are listed.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        // The value column holds the variant's toString text, which is empty for types that do not
        // convert to a string.
        auto *item = new QTreeWidgetItem(&Tree, {QString::fromLatin1(p.name()), p.read(Object).toString()});
        QWidget *editor = nullptr;
        if (p.isEnumType()) {
            auto *combo = new QComboBox;
            const QMetaEnum e = p.enumerator();
            for (int k = 0; k < e.keyCount(); ++k)
                combo->addItem(QString::fromLatin1(e.key(k)));
            // valueToKey turns the current integer into its key name; setCurrentText then selects
            // the entry with that name.
            combo->setCurrentText(QString::fromLatin1(e.valueToKey(p.read(Object).toInt())));
            editor = combo;
        } else if (p.metaType().id() == QMetaType::Bool) {
            auto *combo = new QComboBox;
            combo->addItems({QStringLiteral("False"), QStringLiteral("True")});
            // Index 1 is the "True" entry added above.
            combo->setCurrentIndex(p.read(Object).toBool() ? 1 : 0);
            editor = combo;
        } else {
            editor = new QLineEdit(p.read(Object).toString());
        }
        // The tree takes ownership of the editor and shows it over column 1.
        Tree.setItemWidget(item, 1, editor);
    }
}
} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is constructed, because the platform plugin is chosen at
    // construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // One image, reused by every paint on both sides.
    QImage target(kSize, QImage::Format_ARGB32_Premultiplied);
    const int runs = 5;
    double ours = 0, peer = 0;

    TOurs o;
    TPeer p;
    BenchTiming::BestInTurns(
        runs, ours, peer, [&] { o.Build(); }, [&] { p.Build(); });
    // Through expanded parents the setup reaches 100 roots, 50 × 9 = 450 children and 50 × 5 × 10
    // = 2,500 leaves, 3,050 rows of the 10,000.
    std::printf("rows: inspector %d listed of %d, tree widget %d top-level\n", o.grid->Count(),
        o.grid->RowCount(), p.tree->topLevelItemCount());
    Report("build 10,000 rows, half expanded", ours, peer);

    BenchTiming::BestInTurns(
        runs, ours, peer, [&] { o.ExpandAll(); }, [&] { p.tree->expandAll(); });
    std::printf("listed after expanding: inspector %d\n", o.grid->Count());
    Report("expand all", ours, peer);

    BenchTiming::BestInTurns(
        runs, ours, peer, [&] { Paint(o.grid->viewport(), target); },
        [&] { Paint(p.tree->viewport(), target); });
    Report("paint one page", ours, peer);

    // Total time and slowest page for each side; the report uses these, not ours and peer.
    std::pair<double, double> so, sp;
    BenchTiming::BestInTurns(
        1, ours, peer, [&] { so = ScrollOurs(o.grid, target); },
        [&] { sp = ScrollPeer(p.tree.get(), target); });
    Report("scroll top to bottom, painting each page", so.first, sp.first);
    // 16.7 ms is 1000 / 60, one frame at 60 frames a second.
    std::printf("%-40s inspector %9.2f ms   QTreeWidget %9.2f ms   (one frame is 16.7 ms)\n", "slowest page",
        so.second, sp.second);

    QWidget form;
    form.resize(kSize);
    // The inspected object; it is parented to the form, which deletes it at the end of main.
    auto *manager = new TksBarManager(&form);
    manager->SetName(QStringLiteral("BarManager1"));
    auto *oi = new TksObjectInspector(&form);
    oi->setGeometry(QRect(QPoint(0, 0), kSize));
    form.show();
    QTreeWidget browser;
    browser.setColumnCount(2);
    browser.resize(kSize);
    browser.show();
    BenchTiming::BestInTurns(
        runs, ours, peer,
        [&] {
            // Clearing to nullptr first makes every turn inspect the manager again instead of
            // keeping the previous setting.
            oi->SetInspectedComponent(nullptr);
            oi->SetInspectedComponent(manager);
            Paint(oi->viewport(), target);
        },
        [&] {
            BuildPropertyTree(browser, manager);
            Paint(browser.viewport(), target);
        });
    std::printf("bar manager: inspector %d rows, browser %d properties\n", oi->RowCount(),
        browser.topLevelItemCount());
    Report("object inspector on a bar manager", ours, peer);
    double worst = 0;
    // Repaints the same page 20 times and keeps only the slowest paint.
    for (int i = 0; i < 20; ++i)
        worst = std::max(worst, BenchTiming::Millis([&] { Paint(oi->viewport(), target); }));
    std::printf(
        "%-40s inspector %9.2f ms   (one frame is 16.7 ms)\n", "slowest object inspector paint", worst);
    return 0;
}
