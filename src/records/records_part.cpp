/*
 * Finds the records state in the Session's parts, keyed by its type.
 */
#include "records/records.h"
#include "session/session.h"

RecordsPart& records_part(Session& s) { return s.parts.get<RecordsPart>(); }
// Chosen for a const Session, as in `last_file_or_folder`, giving read-only access.
const RecordsPart& records_part(const Session& s) { return s.parts.get<RecordsPart>(); }
