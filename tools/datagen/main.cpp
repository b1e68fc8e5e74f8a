// datagen <folder>: writes products.dat and contacts.dat into <folder>.
#include "tools/datagen/DemoData.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: datagen <output folder>\n");
        return 2;
    }
    // File names are joined onto this folder, which is not created here.
    const QDir out(QString::fromLocal8Bit(argv[1]));
    try {
        TksMemData products;
        CreateProductFields(&products);
        products.Open();
        FillProducts(&products);
        products.SaveToBinaryFile(out.filePath(QStringLiteral("products.dat")));

        TksMemData contacts;
        CreateContactFields(&contacts);
        contacts.Open();
        // Fixed count and seed, so repeated runs write the same contacts.
        FillContacts(&contacts, 600, 20240601u);
        contacts.SaveToBinaryFile(out.filePath(QStringLiteral("contacts.dat")));
    } catch (const Exception &e) {
        std::fprintf(stderr, "datagen: %s\n", e.what());
        return 1;
    }
    return 0;
}
