/*
 * Supplies the expected texts of the price windows as one vector of testsupport::TextRow values:
 * window name, control name (empty for the window itself), what is read, a grid column and the
 * exact text. Two small makers shorten the grid-header and box-label rows. rows() builds the whole
 * list afresh on each call, so a parameterised test can walk it. Window names ending in " Admin"
 * are keys that PriceTextsTest's window makers build with Admin pricing set, not separate windows.
 */
#pragma once
// The texts of the price-list windows, each row a window, a control, what of it is read and
// the text as the user must see it. PriceTextsTest checks them on the windows; the window table's
// test checks that every window of the program has rows somewhere.
#include "support/WindowTexts.h"

#include <vector>

namespace pricetexts {

using testsupport::Shown;
using testsupport::TextRow;

// A header row of the grid named pricinggrid, with a zero-based column. Column 13 is the last; its
// header is empty, and in the price list it holds the calc row.
inline TextRow headerOf(const char* window, int column, const char* text) {
    return {window, "pricinggrid", Shown::Header, column, text};
}
// A Label row for the box of the given name, always carrying column 0.
inline TextRow labelOf(const char* window, const char* box, const char* text) {
    return {window, box, Shown::Label, 0, text};
}

// Each window lists its caption and controls; the Admin variants list only their caption and
// column 1 header. The empty texts of cmdpricing, cmdCC and header 13 must be empty. Doubled
// spaces, as in "on  modify", are part of the text and compared as written. The header texts equal
// those buildPriceList returns, so this file and the builder must change together.
inline std::vector<TextRow> rows() {
    return {
        TextRow{"frmDatabase", "", Shown::Caption, 0, "Database Manager"},
        TextRow{"frmDatabase", "lblpricing", Shown::Text, 0, "Domestic Pricing"},
        TextRow{"frmDatabase", "lblCC", Shown::Text, 0, "International Pricing"},
        TextRow{"frmDatabase", "cmdpricing", Shown::Text, 0, ""},
        TextRow{"frmDatabase", "cmdCC", Shown::Text, 0, ""},
        // The domestic list, Guest then Admin.
        TextRow{"frmdomesticpricing", "", Shown::Caption, 0, "Domestic Guest Pricing"},
        TextRow{"frmdomesticpricing Admin", "", Shown::Caption, 0, "Domestic Admin Pricing"},
        TextRow{"frmdomesticpricing", "optguest", Shown::Text, 0, "Guest"},
        TextRow{"frmdomesticpricing", "optadmin", Shown::Text, 0, "Admin"},
        TextRow{"frmdomesticpricing", "cmdmodify", Shown::Text, 0, "Modify"},
        TextRow{"frmdomesticpricing", "lbldir", Shown::Text, 0,
                "Click on the row then click on  modify or Double click the row you want to "
                "modify."},
        headerOf("frmdomesticpricing", 0, "Catagory"),
        headerOf("frmdomesticpricing", 1, "Initail period"),
        headerOf("frmdomesticpricing Admin", 1, "Initail period"),
        headerOf("frmdomesticpricing", 2, "Initial Cost"),
        headerOf("frmdomesticpricing", 3, "Additional Time"),
        headerOf("frmdomesticpricing", 4, "Additional Cost"),
        headerOf("frmdomesticpricing", 5, "Surcharge"),
        headerOf("frmdomesticpricing", 6, "% Markup"),
        headerOf("frmdomesticpricing", 7, "Fixed Markup"), headerOf("frmdomesticpricing", 8, "Tax"),
        headerOf("frmdomesticpricing", 9, "Threshold Time"),
        headerOf("frmdomesticpricing", 10, "Grace"), headerOf("frmdomesticpricing", 11, "Flag"),
        headerOf("frmdomesticpricing", 12, "Break Row"), headerOf("frmdomesticpricing", 13, ""),
        // The international list: its first header, and the one header that differs by set.
        TextRow{"frminternational", "", Shown::Caption, 0, "International Guest Pricing"},
        TextRow{"frminternational Admin", "", Shown::Caption, 0, "International Admin Pricing"},
        TextRow{"frminternational", "optguest", Shown::Text, 0, "Guest"},
        TextRow{"frminternational", "optadmin", Shown::Text, 0, "Admin"},
        TextRow{"frminternational", "cmdmodify", Shown::Text, 0, "Modify"},
        TextRow{"frminternational", "lbldir", Shown::Text, 0,
                "Click on the row then click on  modify or Double click the row you want to "
                "modify."},
        headerOf("frminternational", 0, "Country"),
        headerOf("frminternational", 1, "Initail period"),
        headerOf("frminternational Admin", 1, "Initial period"),
        headerOf("frminternational", 2, "Initial Cost"),
        headerOf("frminternational", 3, "Additional Time"),
        headerOf("frminternational", 4, "Additional Cost"),
        headerOf("frminternational", 5, "Surcharge"), headerOf("frminternational", 6, "% Markup"),
        headerOf("frminternational", 7, "Fixed Markup"), headerOf("frminternational", 8, "Tax"),
        headerOf("frminternational", 9, "Threshold Time"),
        headerOf("frminternational", 10, "Grace"), headerOf("frminternational", 11, "Flag"),
        headerOf("frminternational", 12, "Break Row"), headerOf("frminternational", 13, ""),
        // The modify forms.
        TextRow{"frmdomesticpricingmodify", "", Shown::Caption, 0, "Domestic Pricing (Modify)"},
        TextRow{"frminternationalpricingmodify", "", Shown::Caption, 0,
                "Modify International  Pricing"},
        labelOf("frmdomesticpricingmodify", "txtcatagory", "Catagory"),
        labelOf("frmdomesticpricingmodify", "txtoait", "Initial Time Period"),
        labelOf("frmdomesticpricingmodify", "txtoaic", "Initial Cost"),
        labelOf("frmdomesticpricingmodify", "txtoaat", "Additional Time Period"),
        labelOf("frmdomesticpricingmodify", "txtoaac", "Additional Cost"),
        labelOf("frmdomesticpricingmodify", "txtmarkup", "Surcharge"),
        labelOf("frmdomesticpricingmodify", "txtpmkup", "% Markup"),
        labelOf("frmdomesticpricingmodify", "txtfmkup", "Fixed Markup"),
        labelOf("frmdomesticpricingmodify", "txtptax", "Tax %"),
        labelOf("frmdomesticpricingmodify", "txtthres", "Threshold Time"),
        TextRow{"frmdomesticpricingmodify", "cmdsave", Shown::Text, 0, "Save"},
        TextRow{"frmdomesticpricingmodify", "Cmdclose", Shown::Text, 0, "Cancel"},
        labelOf("frminternationalpricingmodify", "txtcatagory", "Catagory"),
        labelOf("frminternationalpricingmodify", "txtoait", "Initial Time Period"),
        labelOf("frminternationalpricingmodify", "txtoaic", "Initial Cost"),
        labelOf("frminternationalpricingmodify", "txtoaat", "Additional Time Period"),
        labelOf("frminternationalpricingmodify", "txtoaac", "Additional Cost"),
        labelOf("frminternationalpricingmodify", "txtmarkup", "Surcharge"),
        labelOf("frminternationalpricingmodify", "txtpmkup", "% Markup"),
        labelOf("frminternationalpricingmodify", "txtfmkup", "Fixed Markup"),
        labelOf("frminternationalpricingmodify", "txtptax", "Tax %"),
        labelOf("frminternationalpricingmodify", "txtthres", "Threshold Time"),
        TextRow{"frminternationalpricingmodify", "cmdsave", Shown::Text, 0, "Save"},
        TextRow{"frminternationalpricingmodify", "Cmdclose", Shown::Text, 0, "Cancel"}};
}

}  // namespace pricetexts
