/*
 * Holds the fixed descriptions of the four organisation tables and reads a table file into grid
 * rows. orgTable hands out entries of one static array. loadOrgRows locates the current site's
 * file for an entry and passes its column count and comma rule to readOrgRows, which reads the
 * records and formats each row's key.
 */
#include "tables/OrgTables.h"

#include "common/SiteContext.h"
#include "common/TableMirror.h"
#include "common/TextFormats.h"

#include <array>

namespace quillon {

const OrgTable& orgTable(int index) {
    // Built on the first call and shared after that; each entry's position in the array equals its
    // index field.
    static const std::array<OrgTable, 4> tables{{
        {0,
         QStringLiteral("Line "),
         QStringLiteral("line.csv"),
         {QStringLiteral("Line #"), QStringLiteral("Ext #"), QStringLiteral("Line Type #")},
         QStringLiteral("LINE"),
         QStringLiteral("Line"),
         QStringLiteral("FAddLine"),
         QStringLiteral("feditline"),
         QStringLiteral("Loading edit Line Form"),
         EndingComma::IsAField},
        {1,
         QStringLiteral("Extension"),
         QStringLiteral("ext.csv"),
         {QStringLiteral("Ext #"), QStringLiteral("Ext Name"), QStringLiteral("Dept #"),
          QStringLiteral("Equipment Cost"), QStringLiteral("Credit"), QStringLiteral("Overhead"),
          QStringLiteral("Total usage"), QStringLiteral("Other")},
         QStringLiteral("EXTENSION"),
         QStringLiteral("Extension"),
         QStringLiteral("fAddext"),
         QStringLiteral("feditext"),
         QStringLiteral("Loading Edit Extension Form"),
         EndingComma::IsAField},
        {2,
         QStringLiteral("Department"),
         QStringLiteral("dpt.csv"),
         {QStringLiteral("Dept #"), QStringLiteral("Dept Name"), QStringLiteral("Div #")},
         QStringLiteral("DEPARTMENT"),
         QStringLiteral("Department"),
         QStringLiteral("fAddDpt"),
         QStringLiteral("feditdpt"),
         QStringLiteral("Loading Edit Department Form"),
         EndingComma::IsAField},
        {3,
         QStringLiteral("Division"),
         QStringLiteral("div.csv"),
         {QStringLiteral("Div #"), QStringLiteral("Div Name")},
         QStringLiteral("DIVISION"),
         QStringLiteral("Division"),
         QStringLiteral("fAddDiv"),
         QStringLiteral("fEditDiv"),
         QStringLiteral("Loading Edit Division Form"),
         EndingComma::EndsTheRow},
    }};
    // Indexes below 0 or above 3 fall back to the division entry: orgTable(7) returns the same
    // entry as orgTable(3).
    return tables[index >= 0 && index < 4 ? index : 3];
}

OrgRows readOrgRows(const QString& path, int columns, EndingComma ending) {
    OrgRows out;
    out.rows = readTableRecords(path, columns, &out.problem, &out.misshapen, ending);
    // Only the first field is reformatted; the problem and misshapen list from the read pass
    // through unchanged.
    for (QStringList& fields : out.rows) fields[0] = formatKey(fields[0]);
    return out;
}

OrgRows loadOrgRows(const OrgTable& table) {
    return readOrgRows(siteTableFile(SiteContext::current().name(), table.file),
                       int(table.headers.size()), table.ending);
}

}  // namespace quillon
