/*
 * Lists the texts that the area-code menu, the area-code table window with its add and modify
 * forms, and the call calculator must show. Each row names a window, a control, which part of it
 * is read (caption, label, column header, text or list items) and the expected text. A
 * parameterised test walks the rows one by one. A window name that carries extra words, such as
 * "fcallcalc international", stands for a state the test reaches after making the window, not for
 * a separate window class.
 */
#pragma once
// The texts of the area-code and calculator windows, each row a window, a control, what of it is
// read and the text as the user must see it. AreaCodeTextsTest checks them on the windows; the
// window table's test checks that every window of the program has rows somewhere.
#include "support/WindowTexts.h"

#include <vector>

namespace areacodetexts {

using testsupport::Shown;
using testsupport::TextRow;

// A column header of one of the table window's three grids.
inline TextRow headerOf(const char* grid, int column, const char* text) {
    // The window is fixed to the table window, and the column goes into the row's number field.
    // The header rows are the only ones that use that field; every other row passes 0.
    return {"frmac", grid, Shown::Header, column, text};
}

// Builds the list anew on each call and returns it by value, so a caller may keep or change its
// copy without touching another's.
inline std::vector<TextRow> rows() {
    // Both forms list the rate box's entries in one text joined with '|'. The add form has nine
    // entries ending in 911, while the modify form has the same first eight only. The calculator
    // rows show the label changes: with the international tick set, the labels read "International
    // Code" and "Country Code" and the area box holds 011. After the tick is cleared again, they
    // read "Area Code" and "Prefix" rather than the opening "Enter Area Code" and "Enter Prefix".
    return {TextRow{"frmareacode", "", Shown::Caption, 0, "Areacodes/Prefixes"},
            TextRow{"frmareacode", "cmdLD", Shown::Label, 0, "Modify Area Codes"},
            TextRow{"frmareacode", "cmdaddac", Shown::Label, 0, "Add Area Codes"},
            // The table window.
            TextRow{"frmac", "", Shown::Caption, 0, "Area Codes"},
            headerOf("MSFlexGrid1", 0, "Key Field"), headerOf("MSFlexGrid1", 1, "Area Code"),
            headerOf("MSFlexGrid1", 2, "Prefix"), headerOf("MSFlexGrid1", 3, "Location"),
            headerOf("MSFlexGrid1", 4, "Rate Number"), headerOf("MSFlexGrid1", 5, "Rate"),
            headerOf("MSFlexGrid2", 0, "Row #"), headerOf("MSFlexGrid2", 1, "OAIC"),
            headerOf("MSFlexGrid2", 2, "OAAC"), headerOf("MSFlexGrid2", 3, "DDIC"),
            headerOf("MSFlexGrid2", 4, "DDAC"), headerOf("MSFlexGrid2", 5, "MARKUP"),
            headerOf("MSFlexGrid2", 6, "Cacl Row"), headerOf("MSFlexGrid3", 0, "Row #"),
            headerOf("MSFlexGrid3", 1, "pmkup"), headerOf("MSFlexGrid3", 2, "fmkup"),
            headerOf("MSFlexGrid3", 3, "ptax"), headerOf("MSFlexGrid3", 4, "grace"),
            headerOf("MSFlexGrid3", 5, "thres"), headerOf("MSFlexGrid3", 6, "ddit"),
            headerOf("MSFlexGrid3", 7, "ddat"), headerOf("MSFlexGrid3", 8, "oait"),
            headerOf("MSFlexGrid3", 9, "oaat"), headerOf("MSFlexGrid3", 10, "flag"),
            headerOf("MSFlexGrid3", 11, "br"),
            TextRow{"frmac", "chkAreaCode", Shown::Text, 0, "Filter Area Code"},
            TextRow{"frmac", "chkPrefix", Shown::Text, 0, "Filter Prefix"},
            TextRow{"frmac", "cmdFilter", Shown::Text, 0, "Apply Filter"},
            // The add form.
            TextRow{"frmaddac", "", Shown::Caption, 0, "Add Area Codes"},
            TextRow{"frmaddac", "txtname", Shown::Label, 0, "Name:"},
            TextRow{"frmaddac", "txtareacode", Shown::Label, 0, "Area Code:"},
            TextRow{"frmaddac", "txtprefix", Shown::Label, 0, "Prefix:"},
            TextRow{"frmaddac", "cborate", Shown::Label, 0, "Rate:"},
            TextRow{"frmaddac", "cborate", Shown::Items, 0,
                    "Intrastate|Local|Interstate|Toll Free|Local Information|Intrastate "
                    "Information|LD Information|900 Calls|911"},
            TextRow{"frmaddac", "cmdsave", Shown::Text, 0, "Save"},
            TextRow{"frmaddac", "cmdcancel", Shown::Text, 0, "Cancel"},
            // The modify form.
            TextRow{"frmeditAC", "", Shown::Caption, 0, "Modify Area Codes"},
            TextRow{"frmeditAC", "txtareacode", Shown::Label, 0, "Area Code"},
            TextRow{"frmeditAC", "txtprefix", Shown::Label, 0, "Prefix"},
            TextRow{"frmeditAC", "txtname", Shown::Label, 0, "Name"},
            TextRow{"frmeditAC", "cborate", Shown::Label, 0, "Rate"},
            TextRow{"frmeditAC", "cborate", Shown::Items, 0,
                    "Intrastate|Local|Interstate|Toll Free|Local Information|Intrastate "
                    "Information|LD Information|900 Calls"},
            TextRow{"frmeditAC", "cmdsave", Shown::Text, 0, "Save "},
            TextRow{"frmeditAC", "Cmdclose", Shown::Text, 0, "Cancel"},
            // The calculator, as it opens and after the international tick is set and cleared.
            TextRow{"fcallcalc", "", Shown::Caption, 0, "Call Calculator"},
            TextRow{"fcallcalc", "Lblareacode", Shown::Text, 0, "Enter Area Code"},
            TextRow{"fcallcalc", "lblprefix", Shown::Text, 0, "Enter Prefix"},
            TextRow{"fcallcalc", "lblduration", Shown::Text, 0, "Enter Duration"},
            TextRow{"fcallcalc", "chkinternational", Shown::Text, 0, "International call"},
            TextRow{"fcallcalc", "Label5", Shown::Text, 0, "Choose Line Type"},
            TextRow{"fcallcalc", "Command1", Shown::Text, 0, "RUN REPORT"},
            TextRow{"fcallcalc international", "Lblareacode", Shown::Text, 0, "International Code"},
            TextRow{"fcallcalc international", "lblprefix", Shown::Text, 0, "Country Code"},
            TextRow{"fcallcalc international", "txtarea", Shown::Text, 0, "011"},
            TextRow{"fcallcalc domestic again", "Lblareacode", Shown::Text, 0, "Area Code"},
            TextRow{"fcallcalc domestic again", "lblprefix", Shown::Text, 0, "Prefix"}};
}

}  // namespace areacodetexts
