/*
 * Builds the demo's two in-memory tables: a product table filled from a fixed catalogue with IDs 1
 * to N, and a sales contact table filled by a seeded xorshift generator. The Create functions
 * define the columns and the Fill functions look those columns up by name, so a table's Create
 * call must come before its Fill. Every contact field is drawn from the same generator in a fixed
 * order, so one seed always yields the same rows; adding, dropping or reordering a draw changes
 * every row after it.
 */
#include "tools/datagen/DemoData.h"

#include <QDate>

namespace {

struct TProduct
{
    const char *Name;
    const char *Description;
};

// Halloran Brightworks, a maker that does not exist, and its catalogue.
const TProduct Products[] = {
    {"Lumen Desk Lamp", "Adjustable desk lamp with a dimmer and a weighted base"},
    {"Lumen Floor Lamp", "Tall reading lamp with a swivel head, three brightness steps"},
    {"Ember Space Heater", "Quiet ceramic heater with tip-over cut-off and a frost setting"},
    {"Ember Oil Radiator", "Seven-fin oil-filled radiator with a mechanical thermostat"},
    {"Breeze Tower Fan", "Oscillating tower fan with a night mode and a remote control"},
    {"Breeze Desk Fan", "Compact fan for the desk, two speeds, folds flat for travel"},
    {"Kettlewick Kettle", "1.7 litre kettle with a boil-dry guard and a visible water gauge"},
    {"Kettlewick Toaster", "Two-slot toaster with defrost, reheat and a crumb drawer"},
    {"Tidewater Humidifier", "Ultrasonic humidifier for rooms up to thirty square metres"},
    {"Tidewater Dehumidifier", "Ten-litre dehumidifier with laundry mode and auto restart"},
    {"Spark Extension Lead", "Four-socket extension lead with surge protection, two metres"},
    {"Spark Travel Adapter", "Adapter for sockets in over one hundred countries, with USB"},
    {"Glowline Night Light", "Plug-in night light that wakes when the room gets dark"},
    {"Glowline String Lights", "Forty warm white lights on a ten metre string, with timer"},
    {"Homestead Clock Radio", "Clock radio with two alarms, a snooze bar and a dimmable face"},
};

const char *const FirstNames[] = {
    "Ada",
    "Bruno",
    "Celia",
    "Dorian",
    "Edith",
    "Felix",
    "Greta",
    "Hector",
    "Iris",
    "Jasper",
    "Kara",
    "Lionel",
    "Mabel",
    "Nolan",
    "Odette",
    "Percy",
    "Quinn",
    "Rosalind",
    "Silas",
    "Tamsin",
    "Ulric",
    "Vera",
    "Wilbur",
    "Xenia",
    "Yorick",
    "Zelda",
    "Amos",
    "Bettina",
    "Cyril",
    "Delphine",
};

const char *const LastNames[] = {
    "Ashcombe",
    "Birtwistle",
    "Cranwell",
    "Dunmore",
    "Elsworth",
    "Fairbanks",
    "Gildersleeve",
    "Hollins",
    "Ingleby",
    "Jessop",
    "Kettering",
    "Lowther",
    "Marchbank",
    "Netherby",
    "Ormerod",
    "Pettigrew",
    "Quarles",
    "Rushworth",
    "Satterly",
    "Thistlewood",
    "Upshaw",
    "Vickery",
    "Wetherall",
    "Yardley",
};

// Joined with a space and a CompanySecond entry to form the company name, e.g. "Juniper
// Outfitters".
const char *const CompanyFirst[] = {"Blue Heron", "Copperfield", "Granite Bay", "Harbor Light", "Juniper",
    "Kestrel", "Lantern Hill", "Maple Row", "North Star", "Oakbridge", "Pinecrest", "Redwing", "Silver Birch",
    "Stonegate", "Willowmere"};
const char *const CompanySecond[] = {"Supplies", "Trading Co.", "Outfitters", "Hardware", "Home Goods",
    "Mercantile", "Distributors", "Wholesale"};

// Each address is a house number from 10 to 999 followed by one of these.
const char *const Streets[] = {"Alder Lane", "Beacon Street", "Cedar Avenue", "Dove Court", "Elm Road",
    "Foundry Way", "Garden Walk", "Hillcrest Drive", "Ironwood Place", "Lake Street", "Mill Road",
    "Orchard Lane", "Parkside Avenue", "Quarry Road", "River Street"};

// City and state are drawn as one pair, so a row's City and State always agree.
struct TCity
{
    const char *State;
    const char *City;
};

// The states and cities the database page's filter tree offers.
const TCity Cities[] = {
    {"CA", "Homesville"},
    {"CA", "Kingsville"},
    {"CA", "Los Angeles"},
    {"CA", "San Francisco"},
    {"NJ", "Hillsville"},
    {"NY", "Johnsonville"},
    {"NY", "New York"},
    {"IL", "Chicago"},
    {"GA", "Atlanta"},
    {"GA", "Cartersville"},
    {"OK", "Newman"},
    {"OH", "Cleveland"},
    {"CT", "Bridgeford"},
    {"MI", "Lansing"},
};

// The longest entry, "MASTER", fits the 7-character PaymentType field.
const char *const PaymentTypes[] = {"CASH", "VISA", "MASTER", "AMEX"};

// Array length as an int at compile time, the type Below takes.
template<class T, size_t N> constexpr int Count(const T (&)[N])
{
    return int(N);
}

// A fixed generator, so the files do not depend on the standard library's distributions.
class TRandom
{
public:
    // A zero state stays zero under xorshift, so a zero seed is replaced by 1.
    explicit TRandom(quint32 Seed)
        : FState(Seed ? Seed : 1)
    { }
    quint32 Next()
    {
        // xorshift32
        FState ^= FState << 13;
        FState ^= FState >> 17;
        FState ^= FState << 5;
        return FState;
    }
    // Result is in 0..N-1; N must be positive.
    int Below(int N) { return int(Next() % quint32(N)); }

private:
    quint32 FState;
};

} // namespace

// Equals the highest product ID that FillProducts writes.
int ProductCount()
{
    return Count(Products);
}

void CreateProductFields(TksMemData *Data)
{
    CreateField(Data, ftInteger, QStringLiteral("ID"));
    CreateField(Data, ftString, QStringLiteral("NAME"), 25);
    CreateField(Data, ftString, QStringLiteral("Description"), 70);
}

// IDs start at 1, matching the 1 + Below(...) range FillContacts uses for ProductID.
void FillProducts(TksMemData *Data)
{
    TField *id = Data->FieldByName("ID");
    TField *name = Data->FieldByName("NAME");
    TField *description = Data->FieldByName("Description");
    for (int i = 0; i < Count(Products); ++i) {
        Data->Append();
        id->SetAsInteger(i + 1);
        name->SetAsString(QString::fromLatin1(Products[i].Name));
        description->SetAsString(QString::fromLatin1(Products[i].Description));
        Data->Post();
    }
}

void CreateContactFields(TksMemData *Data)
{
    // Read-only and never set by FillContacts.
    TField *id = CreateField(Data, ftAutoInc, QStringLiteral("ID"));
    id->SetReadOnly(true);
    CreateField(Data, ftInteger, QStringLiteral("ProductID"));
    CreateField(Data, ftString, QStringLiteral("FirstName"), 25);
    CreateField(Data, ftString, QStringLiteral("LastName"), 25);
    CreateField(Data, ftString, QStringLiteral("Company"), 50);
    CreateField(Data, ftString, QStringLiteral("Address"), 50);
    CreateField(Data, ftString, QStringLiteral("City"));
    CreateField(Data, ftString, QStringLiteral("State"), 2);
    CreateField(Data, ftDate, QStringLiteral("PurchaseDate"));
    CreateField(Data, ftString, QStringLiteral("PaymentType"), 7);
    // Size 15 with precision 32; the cast relies on ftBCD yielding a TBCDField.
    auto *amount = static_cast<TBCDField *>(CreateField(Data, ftBCD, QStringLiteral("PaymentAmount"), 15));
    amount->SetPrecision(32);
}

void FillContacts(TksMemData *Data, int Count_, quint32 Seed)
{
    TRandom rng(Seed);
    // f[0] to f[9] follow the order of the names below.
    QList<TField *> f;
    for (const char *n : {"ProductID", "FirstName", "LastName", "Company", "Address", "City", "State",
             "PurchaseDate", "PaymentType", "PaymentAmount"})
        f.append(Data->FieldByName(QString::fromLatin1(n)));
    const QDate start(2024, 1, 1);
    // Paired with EnableControls after the last Post.
    Data->DisableControls();
    for (int i = 0; i < Count_; ++i) {
        // Drawn before Append; keeping this draw first is part of the fixed sequence.
        const TCity &city = Cities[rng.Below(Count(Cities))];
        Data->Append();
        f[0]->SetAsInteger(1 + rng.Below(Count(Products)));
        f[1]->SetAsString(QString::fromLatin1(FirstNames[rng.Below(Count(FirstNames))]));
        f[2]->SetAsString(QString::fromLatin1(LastNames[rng.Below(Count(LastNames))]));
        f[3]->SetAsString(QString::fromLatin1(CompanyFirst[rng.Below(Count(CompanyFirst))]) + u' '
            + QString::fromLatin1(CompanySecond[rng.Below(Count(CompanySecond))]));
        f[4]->SetAsString(QString::number(10 + rng.Below(990)) + u' '
            + QString::fromLatin1(Streets[rng.Below(Count(Streets))]));
        f[5]->SetAsString(QString::fromLatin1(city.City));
        f[6]->SetAsString(QString::fromLatin1(city.State));
        // Days 0 to 729 from 2024-01-01 span 2024-01-01 to 2025-12-30.
        f[7]->SetValue(start.addDays(rng.Below(730)));
        f[8]->SetAsString(QString::fromLatin1(PaymentTypes[rng.Below(Count(PaymentTypes))]));
        // Amounts in whole cents, written as exact decimals.
        const int cents = 1000 + rng.Below(250000);
        // Cents are zero-padded to two digits: 1205 gives "12.05", 12345 gives "123.45".
        f[9]->SetAsString(QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0')));
        Data->Post();
    }
    Data->EnableControls();
}
