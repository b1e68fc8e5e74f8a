#pragma once
// The demo's two tables: the products of an invented maker and the sales contacts that the
// database page shows. Everything is generated from fixed seeds, so every build writes the
// same bytes.

#include "memdata/MemData.h"

// ID integer, NAME string 25, Description string 70.
void CreateProductFields(TksMemData *Data);
void FillProducts(TksMemData *Data);
int ProductCount();

// The sales contacts table: ID auto-increment, ProductID, FirstName, LastName, Company,
// Address, City, State, PurchaseDate, PaymentType, PaymentAmount (BCD, 32 digits, 15 places).
void CreateContactFields(TksMemData *Data);
// Appends Count contacts generated from Seed.
void FillContacts(TksMemData *Data, int Count, quint32 Seed);
