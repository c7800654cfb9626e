-- Demo content for the shared database (alias "standard1").
-- Run once on a freshly created file, after the schema:
--   sqlite3 FILE < scripts/demo-data.sql
-- Dates are relative to the day it runs, so the demo never looks stale.
-- Results_DATE is 'YYYY-MM-DD'; Daily_DATE is 'YYYY/MM/DD'.

BEGIN;

-- Numbered helper lists; the numbers drive the fixed patterns below.
CREATE TEMP TABLE demo_member (m INTEGER, id TEXT);
INSERT INTO demo_member VALUES
    (0, '陳建宏'), (1, '林怡君'), (2, '張志明'),
    (3, 'wang01'), (4, 'lee02'),  (5, 'huang03');

CREATE TEMP TABLE demo_kind (k INTEGER, id TEXT, freq INTEGER);
INSERT INTO demo_kind VALUES
    (0, '週檢', 7), (1, '雙週檢', 14), (2, '月檢', 30), (3, '季檢', 90);

INSERT INTO Check_Member (Member_ID) SELECT id FROM demo_member ORDER BY m;
INSERT INTO Check_Kind (Kind_ID, Kind_Freq) SELECT id, freq FROM demo_kind ORDER BY k;

WITH RECURSIVE eq(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM eq WHERE i < 25)
INSERT INTO Check_Equipment (Equipment_ID) SELECT printf('EQ-%03d', i) FROM eq;

-- Equipment i needs 1 + i%3 kinds, rotating through the kind list.
WITH RECURSIVE eq(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM eq WHERE i < 25),
     slot(j) AS (VALUES (0), (1), (2))
INSERT INTO Check_Item (Item_ID, Item_check)
SELECT printf('EQ-%03d', i), demo_kind.id
FROM eq, slot, demo_kind
WHERE j < 1 + i % 3 AND demo_kind.k = (i + j) % 4
ORDER BY i, j;

-- One responsible member per equipment, dealt out in turn.
WITH RECURSIVE eq(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM eq WHERE i < 25)
INSERT INTO Check_Response (Response_MEMBER, Response_EQMT)
SELECT demo_member.id, printf('EQ-%03d', i)
FROM eq JOIN demo_member ON demo_member.m = (i - 1) % 6
ORDER BY i;

CREATE TEMP TABLE demo_resp AS
SELECT Response_MEMBER AS member, Response_EQMT AS eqmt, Kind_ID AS kind,
       Kind_Freq AS freq, CAST(substr(Response_EQMT, 4) AS INTEGER) AS i,
       demo_kind.k AS k
FROM Check_Response
JOIN Check_Item ON Item_ID = Response_EQMT
JOIN Check_Kind ON Kind_ID = Item_check
JOIN demo_kind ON demo_kind.id = Kind_ID;

-- Past three months of results, one per period. Every fifth equipment
-- skipped its latest round (shows as overdue); two responsibilities
-- were never inspected at all.
WITH RECURSIVE occ(member, eqmt, kind, freq, i, k, back, c) AS (
    SELECT member, eqmt, kind, freq, i, k,
           1 + (i * 3 + k * 5) % freq
             + CASE WHEN i % 5 = 0 AND freq < 90 THEN freq ELSE 0 END,
           0
    FROM demo_resp
    WHERE NOT ((eqmt = 'EQ-011' AND kind = '季檢')
            OR (eqmt = 'EQ-023' AND kind = '週檢'))
    UNION ALL
    SELECT member, eqmt, kind, freq, i, k, back + freq, c + 1
    FROM occ WHERE back + freq <= 91
)
INSERT INTO Check_Results
    (Results_MEMBER, Results_EQMT, Results_ITEM, Results_DATE, Results_Workh)
SELECT member, eqmt, kind,
       date('now', 'localtime', printf('-%d days', back)),
       1.0 + ((i * 7 + k * 3 + c * 5) % 15) * 0.5
FROM occ
WHERE back <= 91
ORDER BY back DESC, eqmt, k;

-- A few overhaul days: two extra rows lift that day's total to the target.
WITH heavy(eqmt, kind, target, latest) AS (
    VALUES ('EQ-003', '季檢', 36.0, 1),
           ('EQ-014', '月檢', 33.5, 1),
           ('EQ-020', '雙週檢', 39.0, 0)
),
day AS (
    SELECT r.Results_MEMBER AS member, r.Results_EQMT AS eqmt,
           r.Results_ITEM AS kind, r.Results_DATE AS d,
           h.target - r.Results_Workh AS rest
    FROM heavy h
    JOIN Check_Results r ON r.Results_EQMT = h.eqmt AND r.Results_ITEM = h.kind
    WHERE r.Results_DATE = (
        SELECT CASE WHEN h.latest THEN max(Results_DATE) ELSE min(Results_DATE) END
        FROM Check_Results
        WHERE Results_EQMT = h.eqmt AND Results_ITEM = h.kind)
),
half(n) AS (VALUES (0), (1))
INSERT INTO Check_Results
    (Results_MEMBER, Results_EQMT, Results_ITEM, Results_DATE, Results_Workh)
SELECT member, eqmt, kind, d, rest / 2
FROM day, half
ORDER BY d, eqmt;

-- Daily schedule: rounds planned for the last few days that were
-- carried out on the planned day (the daily view shows them as done).
-- One per member, so the examples come from different people.
INSERT INTO Check_Daily (Daily_MEMBER, Daily_EQMT, Daily_ITEM, Daily_DATE)
SELECT member, eqmt, kind, replace(d, '-', '/')
FROM (
    SELECT Results_MEMBER AS member, Results_EQMT AS eqmt, Results_ITEM AS kind,
           max(Results_DATE) AS d,
           row_number() OVER (PARTITION BY Results_MEMBER
                              ORDER BY max(Results_DATE) DESC, Results_EQMT) AS nth
    FROM Check_Results
    GROUP BY Results_MEMBER, Results_EQMT, Results_ITEM
)
WHERE nth = 1 AND d BETWEEN date('now', 'localtime', '-6 days')
                        AND date('now', 'localtime', '-1 day')
ORDER BY d, eqmt
LIMIT 3;

-- Daily schedule: a round planned two days ago that nobody recorded.
INSERT INTO Check_Daily (Daily_MEMBER, Daily_EQMT, Daily_ITEM, Daily_DATE)
SELECT member, eqmt, kind, replace(date('now', 'localtime', '-2 days'), '-', '/')
FROM demo_resp WHERE eqmt = 'EQ-023' AND kind = '週檢';

-- Daily schedule: upcoming rounds on their due dates over the next three weeks:
-- the furthest of each kind, plus the nearest of the frequent kinds, so the
-- list stays short but spreads over the period.
INSERT INTO Check_Daily (Daily_MEMBER, Daily_EQMT, Daily_ITEM, Daily_DATE)
SELECT member, eqmt, kind, replace(due, '-', '/')
FROM (
    SELECT member, eqmt, kind, freq, due,
           row_number() OVER (PARTITION BY kind ORDER BY due, eqmt) AS nearest,
           row_number() OVER (PARTITION BY kind ORDER BY due DESC, eqmt) AS furthest
    FROM (
        SELECT r.member, r.eqmt, r.kind, r.freq,
               date(max(c.Results_DATE), printf('+%d days', r.freq)) AS due
        FROM demo_resp r
        JOIN Check_Results c ON c.Results_MEMBER = r.member
                            AND c.Results_EQMT = r.eqmt AND c.Results_ITEM = r.kind
        GROUP BY r.member, r.eqmt, r.kind
    )
    WHERE due BETWEEN date('now', 'localtime', '+1 day')
                  AND date('now', 'localtime', '+21 days')
)
WHERE furthest = 1 OR (nearest = 1 AND freq <= 14)
ORDER BY due, eqmt;

-- Daily schedule: the never-inspected quarterly round, finally scheduled.
INSERT INTO Check_Daily (Daily_MEMBER, Daily_EQMT, Daily_ITEM, Daily_DATE)
SELECT member, eqmt, kind, replace(date('now', 'localtime', '+5 days'), '-', '/')
FROM demo_resp WHERE eqmt = 'EQ-011' AND kind = '季檢';

DROP TABLE demo_resp;
DROP TABLE demo_kind;
DROP TABLE demo_member;

COMMIT;
