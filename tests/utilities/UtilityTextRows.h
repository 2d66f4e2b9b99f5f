/*
 * Gives the expected texts as plain data that a test turns into one case per row. Each row is a
 * TextRow of window, control, what is read (Shown), a 0 in its fourth place, and the text. An
 * empty control stands for the window itself. A window field with words after the class name, as
 * in "fdeletecalls Line Type", names a key of UtilityTextsTest's window makers, which opens the
 * window with that kind of item chosen. rows() builds a new vector on each call, which ValuesIn
 * copies.
 */
#pragma once
// The texts of the utility windows, each row a window, a control, what of it is read and
// the text as the user must see it. UtilityTextsTest checks them on the windows; the window table's
// test checks that every window of the program has rows somewhere.
#include "support/WindowTexts.h"

#include <vector>

namespace utilitytexts {

using testsupport::Shown;
using testsupport::TextRow;

// The caption over the available (side 0) or the selected (side 1) list.
inline TextRow listCaption(const char* window, int side, const char* text) {
    // Any nonzero side picks the selected list's caption, lblreporttype_1; 0 picks
    // lblreporttype_0. So listCaption("fdeletecalls", 1, "Selected Extension") checks the text of
    // lblreporttype_1.
    return {window, side ? "lblreporttype_1" : "lblreporttype_0", Shown::Text, 0, text};
}
// Builds a tooltip row for the test-call window. It saves repeating the window name and the Hint
// kind for each of its five controls.
inline TextRow testCallHint(const char* control, const char* text) {
    return {"fhobiccall", control, Shown::Hint, 0, text};
}
// Same as testCallHint but reads the label standing for the control, not the control itself.
inline TextRow testCallLabel(const char* control, const char* text) {
    return {"fhobiccall", control, Shown::Label, 0, text};
}

// Texts are compared as written. Trailing blanks, as in "Delete call options " and "Extension
// Number ", are part of what must be shown. An Items row lists a box's entries in order, split by
// '|', so adding or reordering an entry changes it.
inline std::vector<TextRow> rows() {
    return {
        // Delete calls: the window as it opens, then each kind of item.
        TextRow{"fdeletecalls", "", Shown::Caption, 0, "Delete Calls"},
        TextRow{"fdeletecalls", "startdate", Shown::Frame, 0, "Date/Time Options"},
        TextRow{"fdeletecalls", "startdate", Shown::Label, 0, "Before Date"},
        TextRow{"fdeletecalls", "starttime", Shown::Label, 0, "Before Time"},
        TextRow{"fdeletecalls", "Optreporttype_0", Shown::Frame, 0, "Delete call options "},
        TextRow{"fdeletecalls", "lstDivision", Shown::Frame, 0, "Delete call options "},
        TextRow{"fdeletecalls", "Optreporttype_0", Shown::Text, 0, "Line Type"},
        TextRow{"fdeletecalls", "Optreporttype_1", Shown::Text, 0, "Extension"},
        TextRow{"fdeletecalls", "Optreporttype_2", Shown::Text, 0, "Department"},
        TextRow{"fdeletecalls", "Optreporttype_3", Shown::Text, 0, "Division"},
        TextRow{"fdeletecalls", "chkline", Shown::Text, 0, "ALL"},
        TextRow{"fdeletecalls", "chkdpt", Shown::Text, 0, "ALL"},
        TextRow{"fdeletecalls", "chkdiv", Shown::Text, 0, "ALL"},
        TextRow{"fdeletecalls", "cmdadd", Shown::Text, 0, ">>"},
        TextRow{"fdeletecalls", "cmdremove", Shown::Text, 0, "<<"},
        TextRow{"fdeletecalls", "Command1", Shown::Text, 0, "Delete Calls"},
        listCaption("fdeletecalls", 0, "Add Extension"),
        listCaption("fdeletecalls", 1, "Selected Extension"),
        listCaption("fdeletecalls Line Type", 0, "Add Line Type"),
        listCaption("fdeletecalls Line Type", 1, "Selected Line Types"),
        listCaption("fdeletecalls Department", 0, "Add Department"),
        listCaption("fdeletecalls Department", 1, "Selected Department"),
        listCaption("fdeletecalls Division", 0, "Add Division"),
        listCaption("fdeletecalls Division", 1, "Selected Division"),
        listCaption("fdeletecalls Extension again", 0, "Add Extension"),
        listCaption("fdeletecalls Extension again", 1, "Selected Extension"),
        // The print queue: a header pair over each list.
        TextRow{"frmprintjobs", "", Shown::Caption, 0, "Remove print Jobs"},
        TextRow{"frmprintjobs", "lstDivision", Shown::Frame, 0,
                "Delete Print Jobs on the Call Accounting Computer"},
        TextRow{"frmprintjobs", "lblreporttype_0", Shown::Text, 0, "ID #"},
        TextRow{"frmprintjobs", "lblreporttype_1", Shown::Text, 0, "ID #"},
        TextRow{"frmprintjobs", "lblreporttype_2", Shown::Text, 0, "Name of Print Job"},
        TextRow{"frmprintjobs", "lblreporttype_3", Shown::Text, 0, "Name of Print Job"},
        TextRow{"frmprintjobs", "cmdadd", Shown::Text, 0, ">>"},
        TextRow{"frmprintjobs", "cmdremove", Shown::Text, 0, "<<"},
        TextRow{"frmprintjobs", "chkrmall", Shown::Text, 0, "Remove all print jobs"},
        TextRow{"frmprintjobs", "Command1", Shown::Text, 0, "Delete Print Jobs"},
        // The test call.
        TextRow{"fhobiccall", "", Shown::Caption, 0, "Test Call"},
        testCallLabel("cboext", "Extension Number "), testCallLabel("cbotype", "CALL TYPE"),
        testCallLabel("startdate", "Call Date"), testCallLabel("starttime", "Call Time"),
        testCallLabel("cbotime", "DURATION ( minutes )"), testCallLabel("cbocharge", "CALL CHARGE"),
        testCallLabel("txtnumber", "Phone Number"),
        testCallHint("cboext", "Choose a Guest Room Extension "),
        testCallHint(
            "cbotype",
            "VALID CALL TYPES ARE :  A = INTERSTATE    B = LONG DISTANCE IN STATE   L = LOCAL  F "
            "= FOREIGN"),
        testCallHint("cbotime", "Choose how long you want the call to be"),
        testCallHint("cbocharge", "Choose how much you want the test call to cost"),
        testCallHint("txtnumber", "Enter phone number here no dash "),
        TextRow{"fhobiccall", "cbotype", Shown::Items, 0, "LOCAL|LONG DISTANCE|INTERSTATE|FOREIGN"},
        TextRow{"fhobiccall", "cbotime", Shown::Items, 0, "1|2|3|4|5|6|7|8|9|10"},
        TextRow{"fhobiccall", "cbocharge", Shown::Items, 0, "0.00|0.01|1.00|2.00|3.00|4.00|5.00"},
        TextRow{"fhobiccall", "cmdrun", Shown::Text, 0, "Send Call"}};
}

}  // namespace utilitytexts
