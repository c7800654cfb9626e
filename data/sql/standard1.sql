-- Shared inspection database (alias "standard1").
CREATE TABLE IF NOT EXISTS Check_Member (
    Member_ID TEXT NOT NULL PRIMARY KEY
);

CREATE TABLE IF NOT EXISTS Check_Equipment (
    Equipment_ID TEXT NOT NULL PRIMARY KEY
);

CREATE TABLE IF NOT EXISTS Check_Kind (
    Kind_ID TEXT NOT NULL PRIMARY KEY,
    Kind_Freq INTEGER
);

CREATE TABLE IF NOT EXISTS Check_Item (
    Item_ID TEXT NOT NULL,
    Item_check TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS Check_Item_Join ON Check_Item (Item_ID, Item_check);

CREATE TABLE IF NOT EXISTS Check_Response (
    Response_MEMBER TEXT NOT NULL,
    Response_EQMT TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS Check_Response_Member ON Check_Response (Response_MEMBER, Response_EQMT);
CREATE INDEX IF NOT EXISTS Check_Response_Eqmt ON Check_Response (Response_EQMT);

-- Results_DATE holds ISO dates (YYYY-MM-DD), SQLite's own date convention.
CREATE TABLE IF NOT EXISTS Check_Results (
    Results_MEMBER TEXT,
    Results_EQMT TEXT,
    Results_ITEM TEXT,
    Results_DATE DATE,
    Results_Workh REAL
);
CREATE INDEX IF NOT EXISTS Check_Results_Member ON Check_Results (Results_MEMBER);
CREATE INDEX IF NOT EXISTS Check_Results_Inspection
    ON Check_Results (Results_MEMBER, Results_EQMT, Results_ITEM, Results_DATE);
-- Pre-scheduling reads the hours booked from the start of its range on.
CREATE INDEX IF NOT EXISTS Check_Results_Date ON Check_Results (Results_DATE);

-- Daily_DATE holds the date text (yyyy/mm/dd), so text order is date order.
CREATE TABLE IF NOT EXISTS Check_Daily (
    Daily_MEMBER TEXT,
    Daily_EQMT TEXT,
    Daily_ITEM TEXT,
    Daily_DATE TEXT
);
CREATE INDEX IF NOT EXISTS Check_Daily_Entry ON Check_Daily (Daily_MEMBER, Daily_EQMT, Daily_ITEM, Daily_DATE);
-- The daily view pages through a date range in date order.
CREATE INDEX IF NOT EXISTS Check_Daily_Date ON Check_Daily (Daily_DATE);
