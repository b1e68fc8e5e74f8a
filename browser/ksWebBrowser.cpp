/*
 * Supplies the base control's constructor and GoSearch, a Navigate to SearchAddress.
 */
#include "browser/ksWebBrowser.h"

TksWebBrowser::TksWebBrowser(QWidget *AParent)
    : QWidget(AParent)
{ }

void TksWebBrowser::GoSearch()
{
    Navigate(FSearchAddress);
}
