-- Local working database (alias "Local_DB").
CREATE TABLE IF NOT EXISTS Check_Schedule (
    Temp_MEMBER TEXT,
    Temp_EQMT TEXT,
    Temp_ITEM TEXT,
    Temp_DATE TEXT
);
CREATE INDEX IF NOT EXISTS Check_Schedule_Entry ON Check_Schedule (Temp_MEMBER, Temp_EQMT, Temp_ITEM, Temp_DATE);
