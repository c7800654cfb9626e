-- Local working database (alias "Local_DB"): one desktop's pre-schedule.
CREATE TABLE IF NOT EXISTS Check_Schedule (
    Temp_MEMBER TEXT,
    Temp_EQMT TEXT,
    Temp_ITEM TEXT,
    Temp_DATE TEXT
);
-- Runs keep their own duplicate check; an index would only slow their appends.
DROP INDEX IF EXISTS Check_Schedule_Entry;
