/*
 * Builds a small in-memory sales table for the grid tests. Products holds three named rows, and in
 * Sales the ProductName column is a lookup that resolves ProductID through Products' ID to NAME.
 * The constructor creates the fields, opens both datasets and binds Source to Sales, so Add and
 * FillStandard must come after it. Add appends and posts one row and leaves unset columns null.
 * FillStandard adds eight such rows and puts the cursor back on the first.
 */
#pragma once
// A small sales table in a memory dataset, shared by the grid's tests: a lookup of product
// names, cities and states to group by, exact amounts to sum, dates and nulls.

#include "memdata/MemData.h"

#include <QDate>

struct TGridSales
{
    TksMemData Products;
    TksMemData Sales;
    TDataSource Source;

    struct TRow
    {
        const char *First;
        const char *City;
        const char *State;
        const char *Amount; // nullptr for null
        // Zero leaves ProductID null, so the lookup column shows no name.
        int Product;
        // A default-constructed QDate is invalid, which leaves PurchaseDate null.
        QDate Date;
    };

    TGridSales()
    {
        CreateField(&Products, ftInteger, QStringLiteral("ID"));
        CreateField(&Products, ftString, QStringLiteral("NAME"), 25);
        Products.Open();
        // IDs are given in this order, so product 1 is Lamp, 2 Heater and 3 Fan.
        const char *names[] = {"Lamp", "Heater", "Fan"};
        for (int i = 0; i < 3; ++i) {
            Products.Append();
            Products.FieldByName("ID")->SetAsInteger(i + 1);
            Products.FieldByName("NAME")->SetAsString(QLatin1String(names[i]));
            Products.Post();
        }

        TField *id = CreateField(&Sales, ftAutoInc, QStringLiteral("ID"));
        id->SetReadOnly(true);
        CreateField(&Sales, ftInteger, QStringLiteral("ProductID"));
        TField *name = CreateField(&Sales, ftString, QStringLiteral("ProductName"), 25);
        name->SetFieldKind(fkLookup);
        name->SetLookupDataSet(&Products);
        name->SetKeyFields(QStringLiteral("ProductID"));
        name->SetLookupKeyFields(QStringLiteral("ID"));
        name->SetLookupResultField(QStringLiteral("NAME"));
        CreateField(&Sales, ftString, QStringLiteral("FirstName"), 25);
        CreateField(&Sales, ftString, QStringLiteral("City"), 20);
        CreateField(&Sales, ftString, QStringLiteral("State"), 2);
        CreateField(&Sales, ftDate, QStringLiteral("PurchaseDate"));
        // The amount is a BCD field, and rows set it from strings, so values such as 20.25 are
        // kept as exact decimals and sums come out exact.
        auto *amount
            = static_cast<TBCDField *>(CreateField(&Sales, ftBCD, QStringLiteral("PaymentAmount"), 2));
        amount->SetPrecision(32);
        amount->SetAlignment(taRightJustify);
        Sales.Open();
        Source.SetDataSet(&Sales);
    }

    void Add(const TRow &Row)
    {
        Sales.Append();
        Sales.FieldByName("FirstName")->SetAsString(QLatin1String(Row.First));
        Sales.FieldByName("City")->SetAsString(QLatin1String(Row.City));
        Sales.FieldByName("State")->SetAsString(QLatin1String(Row.State));
        // A null pointer skips the setter, so the posted record has a null amount.
        if (Row.Amount)
            Sales.FieldByName("PaymentAmount")->SetAsString(QLatin1String(Row.Amount));
        if (Row.Product)
            Sales.FieldByName("ProductID")->SetAsInteger(Row.Product);
        if (Row.Date.isValid())
            Sales.FieldByName("PurchaseDate")->SetValue(Row.Date);
        Sales.Post();
    }

    // Eight records in three states; one amount and one date are null.
    void FillStandard()
    {
        // Three states: IL has Ann, Eve and Finn; NY has bob, dora and Bob; GA has Cid and ann.
        // Names differ in case so that sorting ignores case.
        Add({"Ann", "Chicago", "IL", "10.50", 1, QDate(2020, 1, 5)});
        Add({"bob", "New York", "NY", "20.25", 2, QDate(2020, 2, 1)});
        Add({"Cid", "Atlanta", "GA", "5.00", 3, QDate(2019, 12, 31)});
        Add({"dora", "Johnsonville", "NY", nullptr, 1, QDate(2020, 3, 3)});
        Add({"Eve", "Chicago", "IL", "100.00", 2, QDate()});
        Add({"Bob", "New York", "NY", "1.10", 3, QDate(2021, 6, 1)});
        Add({"ann", "Cartersville", "GA", "7.40", 1, QDate(2020, 1, 5)});
        Add({"Finn", "Chicago", "IL", "-3.00", 2, QDate(2018, 8, 8)});
        // Tests start with the cursor on record 1.
        Sales.First();
    }
};
