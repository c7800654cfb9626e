#pragma once

class Query;

// Deletes every row of the pre-schedule through the local database's query component. Throws DataError.
void emptyPreSchedule(Query& query);
