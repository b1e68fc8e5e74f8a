/*
 * Registers the editor, browser and database example pages, in that order.
 */
#include "examples/ExamplePages.h"

#include "examples/DBExample.h"
#include "examples/EditorExample.h"
#include "examples/IEExample.h"

void RegisterExamplePages()
{
    RegisterEditorExamplePage();
    RegisterIEExamplePage();
    RegisterDBExamplePage();
}
