#pragma once
// Page IDs: the frame manager's keys and sort order. The side bar lists the pages in this
// order; 4 to 9 are left free to separate the feature pages from the usage examples.

enum TksFrameID {
    IDWelcome = 0,
    IDBarOptions = 1,
    IDBarItems = 2,
    IDSideBar = 3,
    IDEditorExample = 10,
    IDInternetExplorer = 11,
    IDDBExample = 12,
};

// Side bar groups the pages go into.
enum TksSideBarGroupIndex { sbgFeatures = 0, sbgUsageExamples = 1 };
