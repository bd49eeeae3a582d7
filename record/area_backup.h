#pragma once
// Numbered backups of an area that is started again: before option 1 writes
// anything, each existing file of the area (the main file <short>,
// <short>.TOT, <short>.PRT, the model printouts <short>.<n> and the record
// <short>.db) is copied to "<name>.~N~", GNU style, with one N for all of
// them: one more than the highest N that a backup of any of them has (as
// `cp --backup=numbered` counts: N is a number without leading zeros).
//
// A backup keeps the permission bits of the file it copies. Every copy is
// written complete under a temporary name (the atomic files' ".<backup
// name>.XXXXXX", locked while the backup runs) and synced; only when all are
// written are they renamed to their backup names. The copies a killed backup
// left are removed by the next backup of the same names. The record is
// copied with VACUUM INTO, which takes its last committed state whatever
// journal it uses; it is never renamed or deleted itself.

#include <string>
#include <vector>

namespace record {

/// The files of area `short_name` in folder `dir` that a backup copies, in
/// the order it copies them: <short>, <short>.TOT, <short>.PRT, the model
/// printouts by model number, <short>.db. Names as in the folder; plain
/// files only.
std::vector<std::string> AreaFilesToBackUp(const std::string& dir, const std::string& short_name);

/// One more than the highest N of a backup "<name>.~N~" in `dir` of any file
/// of the area, whether that file still exists or not; 1 when there is none.
int NextBackupNumber(const std::string& dir, const std::string& short_name);

/// Backs up the area's files as numbered backups. `number` receives the N
/// used, 0 when the area has no files. false with `error`
/// "<name>: CANNOT BE BACKED UP (<cause>)", and then nothing is left behind.
bool BackUpArea(const std::string& dir, const std::string& short_name, int* number,
                std::string* error);

/// Backs up the record `record_name` of area `short_name` alone as
/// "<record_name>.~N~" with the next N (NextBackupNumber), before a writer
/// rebuilds it in a newer format. `number` receives N. false with `error`
/// "<record_name>: CANNOT BE BACKED UP (<cause>)", and nothing left behind.
bool BackUpRecord(const std::string& dir, const std::string& short_name,
                  const std::string& record_name, int* number, std::string* error);

/// "EARLIER AREA <short> KEPT AS BACKUP ~<number>~".
std::string BackupLine(const std::string& short_name, int number);

}  // namespace record
