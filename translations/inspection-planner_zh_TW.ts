<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>BoardDayModel</name>
    <message>
        <source>done</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>planned</source>
        <translation>預定</translation>
    </message>
    <message>
        <source>planned, not done</source>
        <translation>逾期未完成</translation>
    </message>
    <message>
        <source>never done</source>
        <translation>從未完成</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>狀態</translation>
    </message>
    <message>
        <source>Why this day</source>
        <translation>排在此日的原因</translation>
    </message>
</context>
<context>
    <name>BoardModel</name>
    <message>
        <source>planned %1, done %2, late %3; %4 of %5 h</source>
        <translation>預定 %1，完成 %2，逾期未完成 %3；已排 %4 / %5 小時</translation>
    </message>
    <message>
        <source>not a working day</source>
        <translation>非工作日</translation>
    </message>
    <message>
        <source>today</source>
        <translation>今天</translation>
    </message>
</context>
<context>
    <name>BoardMoves</name>
    <message>
        <source>%1 is no longer in the daily schedule; someone changed it meanwhile. Press F5 to see the schedule as it is.</source>
        <translation>%1 已不在檢查日程中，其間有人修改了日程。請按 F5 重新讀取。</translation>
    </message>
    <message>
        <source>%1 is done; a done inspection stays on the day it was done.</source>
        <translation>%1 已完成；已完成的檢查不能移動。</translation>
    </message>
    <message>
        <source>%1 is already planned on %2; it was not moved there twice.</source>
        <translation>%1 已排在 %2；未重複移入。</translation>
    </message>
    <message>
        <source>%1 was not moved: the daily schedule changed meanwhile.</source>
        <translation>%1 未移動：其間檢查日程已被修改。</translation>
    </message>
</context>
<context>
    <name>BoardWindow</name>
    <message>
        <source>The row was not moved; it stays on %1.</source>
        <translation>此筆未移動，仍排在 %1。</translation>
    </message>
    <message>
        <source>◀ Previous (Alt+Left)</source>
        <translation>◀ 上一期 (Alt+←)</translation>
    </message>
    <message>
        <source>Today (Ctrl+T)</source>
        <translation>今天 (Ctrl+T)</translation>
    </message>
    <message>
        <source>Next (Alt+Right) ▶</source>
        <translation>下一期 (Alt+→) ▶</translation>
    </message>
    <message>
        <source>Week (Ctrl+1)</source>
        <translation>週 (Ctrl+1)</translation>
    </message>
    <message>
        <source>Month (Ctrl+2)</source>
        <translation>月 (Ctrl+2)</translation>
    </message>
    <message>
        <source>Move the selected row to (Ctrl+M):</source>
        <translation>將選取的一筆移至 (Ctrl+M)：</translation>
    </message>
    <message>
        <source>Overdue</source>
        <translation>逾期</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>上一期</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一期</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>今天</translation>
    </message>
    <message>
        <source>Week</source>
        <translation>週</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>月</translation>
    </message>
    <message>
        <source>Read again</source>
        <translation>重新讀取</translation>
    </message>
    <message>
        <source>Move to the date</source>
        <translation>移至此日期</translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation>匯出 CSV</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>列印</translation>
    </message>
    <message>
        <source>Undo the last move</source>
        <translation>復原上一次移動</translation>
    </message>
    <message>
        <source>%1 is not a working day%2.</source>
        <translation>%1 不是工作日%2。</translation>
    </message>
    <message>
        <source>%1 would have %2 h booked on %3, over the %4 h available.</source>
        <translation>%1 在 %3 將排滿 %2 小時，超過可用的 %4 小時。</translation>
    </message>
    <message>
        <source>Move the row there anyway?</source>
        <translation>仍要移至該日嗎？</translation>
    </message>
    <message>
        <source>%1 / %2 is done; a done inspection stays on the day it was done.</source>
        <translation>%1 / %2 已完成；已完成的檢查不能移動。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a date; type the day to move the row to as yyyy/mm/dd.</source>
        <translation>「%1」不是日期；請以 yyyy/mm/dd 輸入要移至的日期。</translation>
    </message>
    <message>
        <source>overdue-%1</source>
        <translation>逾期清單-%1</translation>
    </message>
    <message>
        <source>board-%1-%2</source>
        <translation>計畫看板-%1-%2</translation>
    </message>
    <message>
        <source>Reading the board…</source>
        <translation>讀取看板中…</translation>
    </message>
</context>
<context>
    <name>CommandReport</name>
    <message>
        <source>1 row</source>
        <translation>1 筆</translation>
    </message>
    <message>
        <source>%1 rows</source>
        <translation>%1 筆</translation>
    </message>
    <message>
        <source>%1: the start date %2 is after the end date %3, so the range holds no day.</source>
        <translation>%1：開始日期 %2 在結束日期 %3 之後，範圍內沒有任何一天。</translation>
    </message>
    <message>
        <source>%1: nothing falls due from %2 to %3; the pre-schedule is empty.</source>
        <translation>%1：%2 至 %3 之間沒有到期的檢查，預排表是空的。</translation>
    </message>
    <message>
        <source>%1: %2 written to the pre-schedule, from %3 to %4.</source>
        <translation>%1：已將 %3 至 %4 的 %2 寫入預排表。</translation>
    </message>
    <message>
        <source>%1: the pre-schedule was empty; nothing was added.</source>
        <translation>%1：預排表是空的，沒有加入任何資料。</translation>
    </message>
    <message>
        <source>%1: %2 added to the daily schedule, %3 already in it.</source>
        <translation>%1：%2 加入日程表，%3 已在日程表中。</translation>
    </message>
    <message>
        <source>%1: %2 from %3 to %4.</source>
        <translation>%1：%3 至 %4 共 %2。</translation>
    </message>
    <message>
        <source>%1: %2 written to %3.</source>
        <translation>%1：已將 %2 寫入 %3。</translation>
    </message>
</context>
<context>
    <name>DailyRowCheck</name>
    <message>
        <source>The row has no date; type the day of the inspection as yyyy/mm/dd.</source>
        <translation>這一列沒有日期；請以 yyyy/mm/dd 輸入檢查的日期。</translation>
    </message>
    <message>
        <source>The member &quot;%1&quot; is not in the list of members (Check_Member); type or pick one that the list offers.</source>
        <translation>人員帳號「%1」不在人員清單（Check_Member）中；請輸入或選取清單中的帳號。</translation>
    </message>
    <message>
        <source>The equipment &quot;%1&quot; is not in the list of equipment (Check_Equipment); type or pick one that the list offers.</source>
        <translation>設備代號「%1」不在設備清單（Check_Equipment）中；請輸入或選取清單中的代號。</translation>
    </message>
    <message>
        <source>The kind &quot;%1&quot; is not in the list of kinds (Check_Kind); type or pick one that the list offers.</source>
        <translation>檢查項目「%1」不在檢查項目清單（Check_Kind）中；請輸入或選取清單中的項目。</translation>
    </message>
    <message>
        <source>The date &quot;%1&quot; is not a date; type the day of the inspection as yyyy/mm/dd.</source>
        <translation>「%1」不是日期；請以 yyyy/mm/dd 輸入檢查的日期。</translation>
    </message>
    <message>
        <source>Table &quot;Check_Daily&quot;: a row typed in the daily grid was not stored</source>
        <translation>資料表 &quot;Check_Daily&quot;：在日程表格中輸入的一列沒有存入</translation>
    </message>
</context>
<context>
    <name>DataGrid</name>
    <message>
        <source>The row was not stored; it stays in edit until it is stored or undone with Escape.</source>
        <translation>這一列沒有存入；它會保持編輯狀態，直到存入或按 Esc 取消。</translation>
    </message>
    <message>
        <source>A row of the daily schedule was changed and is not stored yet. Store it before the window closes? Discard drops the change; Cancel keeps the window open.</source>
        <translation>日程表中有一列已修改但尚未存入。要在關閉視窗前存入嗎？選擇「丟棄」會放棄這項修改；選擇「取消」會讓視窗保持開啟。</translation>
    </message>
</context>
<context>
    <name>Database</name>
    <message>
        <source>PostgreSQL server %1:%2, database &quot;%3&quot;, user &quot;%4&quot;</source>
        <translation>PostgreSQL 伺服器 %1:%2，資料庫 &quot;%3&quot;，使用者 &quot;%4&quot;</translation>
    </message>
    <message>
        <source>the database file does not exist</source>
        <translation>資料庫檔案不存在</translation>
    </message>
    <message>
        <source>cannot create the folder &quot;%1&quot;</source>
        <translation>無法建立資料夾 &quot;%1&quot;</translation>
    </message>
    <message>
        <source>cannot open the database file</source>
        <translation>無法開啟資料庫檔案</translation>
    </message>
    <message>
        <source>the SQLite driver gives no connection handle</source>
        <translation type="vanished">SQLite 驅動程式沒有提供連線代碼</translation>
    </message>
    <message>
        <source>cannot connect</source>
        <translation>無法連線</translation>
    </message>
    <message>
        <source>the table &quot;%1&quot; has no field &quot;%2&quot;</source>
        <translation>資料表 &quot;%1&quot; 沒有欄位 &quot;%2&quot;</translation>
    </message>
    <message>
        <source>the file was removed or replaced since it was opened</source>
        <translation>檔案在開啟之後已被刪除或替換</translation>
    </message>
    <message>
        <source>cannot connect again</source>
        <translation>無法重新連線</translation>
    </message>
    <message>
        <source> (the disk is full)</source>
        <translation>（磁碟已滿）</translation>
    </message>
    <message>
        <source>the wait for another user&apos;s lock was stopped</source>
        <translation>已停止等候另一位使用者的鎖定</translation>
    </message>
    <message>
        <source>Database &quot;%1&quot; (%2): %3</source>
        <translation>資料庫 &quot;%1&quot;（%2）：%3</translation>
    </message>
    <message>
        <source>the statement &quot;%1&quot; was rejected</source>
        <translation>陳述式 &quot;%1&quot; 被拒絕</translation>
    </message>
    <message>
        <source>the statement &quot;%1&quot; cannot run while another waits for a lock</source>
        <translation>另一個陳述式正在等候鎖定，陳述式 &quot;%1&quot; 無法執行</translation>
    </message>
    <message>
        <source>the database is not set up yet</source>
        <translation>資料庫尚未完成設定</translation>
    </message>
    <message>
        <source>the statement &quot;%1&quot; failed</source>
        <translation>陳述式 &quot;%1&quot; 執行失敗</translation>
    </message>
    <message>
        <source>cannot open table &quot;%1&quot;</source>
        <translation>無法開啟資料表 &quot;%1&quot;</translation>
    </message>
    <message>
        <source>no such table</source>
        <translation>沒有這個資料表</translation>
    </message>
    <message>
        <source>table &quot;%1&quot; has no field &quot;%2&quot;</source>
        <translation>資料表 &quot;%1&quot; 沒有欄位 &quot;%2&quot;</translation>
    </message>
    <message>
        <source>table &quot;%1&quot; has no key field &quot;%2&quot; for editing its rows</source>
        <translation>資料表 &quot;%1&quot; 沒有編輯資料列所需的鍵值欄位 &quot;%2&quot;</translation>
    </message>
    <message>
        <source>%1 waited %2 ms for another user</source>
        <translation>%1 已等候另一位使用者 %2 毫秒</translation>
    </message>
    <message>
        <source>the lock is held by another user</source>
        <translation>鎖定由另一位使用者持有</translation>
    </message>
    <message>
        <source>table &quot;%1&quot; has no key field for editing its rows</source>
        <translation>資料表 &quot;%1&quot; 沒有可用來編輯資料列的索引欄位</translation>
    </message>
    <message>
        <source>the connection was lost</source>
        <translation>連線已中斷</translation>
    </message>
    <message>
        <source>value %1 holds a NUL character, which the server cannot store</source>
        <translation>值 %1 含有 NUL 字元，伺服器無法儲存</translation>
    </message>
    <message>
        <source>a value of row %1 holds a NUL character, which the server cannot store</source>
        <translation>第 %1 列的某個值含有 NUL 字元，伺服器無法儲存</translation>
    </message>
    <message>
        <source>the transaction was rolled back after an earlier failure</source>
        <translation>交易已因先前的失敗而復原</translation>
    </message>
    <message>
        <source>the PostgreSQL client library could not be loaded: %1</source>
        <translation>無法載入 PostgreSQL 用戶端程式庫：%1</translation>
    </message>
    <message>
        <source>the PostgreSQL client library %1 lacks the function %2 (a release before PostgreSQL 14?)</source>
        <translation>PostgreSQL 用戶端程式庫 %1 缺少函式 %2（可能是 PostgreSQL 14 之前的版本？）</translation>
    </message>
</context>
<context>
    <name>DateText</name>
    <message>
        <source>&quot;%1&quot; is not a valid date (expected yyyy/mm/dd)</source>
        <translation>&quot;%1&quot; 不是有效的日期（應為 yyyy/mm/dd）</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>The window cannot open.</source>
        <translation>視窗無法開啟。</translation>
    </message>
    <message>
        <source>A database could not be opened; the details say which and why.</source>
        <translation>無法開啟資料庫，詳細資料會說明是哪一個以及原因。</translation>
    </message>
    <message>
        <source>No database is configured yet. The tool looks for its configuration in %1, or in the file that the environment variable %2 names, and for databases in %3; it found none.

The demo holds sample members, equipment, kinds and results, dated around today. A configuration file you choose (from your administrator, say) is copied to %1. Empty databases are created in %3, for your own data. Later starts open what you choose now.</source>
        <translation>尚未設定任何資料庫。本工具會在 %1，或環境變數 %2 所指的檔案中尋找設定，並在 %3 中尋找資料庫；都沒有找到。

示範資料包含範例人員、設備、檢查項目與檢查結果，日期在今天前後。您選擇的設定檔（例如系統管理員提供的）會複製到 %1。空白資料庫會建立在 %3，供您放入自己的資料。之後的啟動會開啟您現在選擇的資料。</translation>
    </message>
    <message>
        <source>Open the demo</source>
        <translation>開啟示範資料</translation>
    </message>
    <message>
        <source>Choose a configuration file…</source>
        <translation>選擇設定檔…</translation>
    </message>
    <message>
        <source>Create empty databases</source>
        <translation>建立空白資料庫</translation>
    </message>
    <message>
        <source>Choose a configuration file</source>
        <translation>選擇設定檔</translation>
    </message>
    <message>
        <source>Database configuration (*.ini);;All files (*)</source>
        <translation>資料庫設定檔 (*.ini);;所有檔案 (*)</translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>Another user is using the shared data; please try again in a moment.</source>
        <translation>另一位使用者正在使用共用資料，請稍後再試。</translation>
    </message>
    <message>
        <source>The disk is full; free some space, then try again.</source>
        <translation>磁碟已滿，請清出一些空間後再試。</translation>
    </message>
    <message>
        <source>A database cannot be written; ask your administrator to check its access rights.</source>
        <translation>資料庫無法寫入，請洽系統管理員檢查存取權限。</translation>
    </message>
    <message>
        <source>Your account may not make this change: only an administrator may change results and master data.</source>
        <translation>您的帳號不能進行這項變更：檢查結果與主檔資料只能由系統管理員修改。</translation>
    </message>
    <message>
        <source>The connection to the database server was lost; please try again.</source>
        <translation>與資料庫伺服器的連線中斷了，請再試一次。</translation>
    </message>
    <message>
        <source>Another user&apos;s change got in the way; please try again.</source>
        <translation>另一位使用者的變更與這次作業衝突，請再試一次。</translation>
    </message>
    <message>
        <source>The work was stopped as you asked.</source>
        <translation>已依您的要求停止作業。</translation>
    </message>
    <message>
        <source>The command could not be completed; the details say why.</source>
        <translation>無法完成這項作業，原因請見詳細資料。</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>詳細資料</translation>
    </message>
    <message>
        <source>A database file was removed or replaced while the window was open, so the window no longer reaches the file now in its place; close the window and start it again.</source>
        <translation>視窗開啟期間，資料庫檔案被刪除或替換了，視窗已無法使用現在的檔案；請關閉視窗後重新啟動。</translation>
    </message>
    <message>
        <source>The engine&apos;s own words: %1</source>
        <translation>資料庫引擎的原文：%1</translation>
    </message>
</context>
<context>
    <name>GridActions</name>
    <message>
        <source>Preparing the printout…</source>
        <translation>準備列印…</translation>
    </message>
    <message>
        <source>Printing was stopped before the preview; nothing was printed.</source>
        <translation>列印在預覽前已停止，沒有列印任何資料。</translation>
    </message>
    <message>
        <source>Printing…</source>
        <translation>列印中…</translation>
    </message>
    <message>
        <source>Printing was stopped; the printout is incomplete.</source>
        <translation>列印已停止，印出的內容並不完整。</translation>
    </message>
    <message>
        <source>Exporting…</source>
        <translation>匯出中…</translation>
    </message>
    <message>
        <source>The export was stopped; no file was written.</source>
        <translation>匯出已停止，沒有寫入任何檔案。</translation>
    </message>
    <message>
        <source>The row in edit was not stored, so nothing was printed or exported; it stays in edit until it is stored or undone with Escape.</source>
        <translation>編輯中的這一列沒有存入，所以沒有列印或匯出任何資料；它會保持編輯狀態，直到存入或按 Esc 取消。</translation>
    </message>
    <message>
        <source>The view was not exported; the file was not written or changed.</source>
        <translation>沒有匯出資料，檔案沒有寫入也沒有變更。</translation>
    </message>
</context>
<context>
    <name>GridPrinter</name>
    <message>
        <source>Nothing was printed: the printer or the file to print to could not be opened.</source>
        <translation>沒有列印任何資料：無法開啟印表機或要列印到的檔案。</translation>
    </message>
</context>
<context>
    <name>LocalDatabaseGuard</name>
    <message>
        <source>The local database and the shared database are the same file, %1; give the local database a file of its own.</source>
        <translation>本機資料庫與共用資料庫是同一個檔案 %1，請給本機資料庫一個獨立的檔案。</translation>
    </message>
    <message>
        <source>The local database %1 is in use by another inspection-planner window (process %2 on %3); close that window first.</source>
        <translation>本機資料庫 %1 正由另一個檢查預定排程視窗使用中（%3 上的程序 %2），請先關閉那個視窗。</translation>
    </message>
    <message>
        <source>Aliases &quot;Local_DB&quot; and &quot;standard1&quot; name one file &quot;%1&quot;</source>
        <translation type="vanished">別名 &quot;Local_DB&quot; 與 &quot;standard1&quot; 指向同一個檔案 &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Alias &quot;Local_DB&quot; (%1): locked by process %2 on %3 (lock file &quot;%4&quot;)</source>
        <translation>別名 &quot;Local_DB&quot;（%1）：由 %3 上的程序 %2 鎖定（鎖定檔 &quot;%4&quot;）</translation>
    </message>
    <message>
        <source>The local database %1 is locked by an inspection-planner window on another computer, %2 (process %3); the lock is the file %4.</source>
        <translation>本機資料庫 %1 被另一部電腦 %2 上的 inspection-planner 視窗（程序 %3）鎖定；鎖定檔是 %4。</translation>
    </message>
    <message>
        <source>The local database &quot;Local_DB&quot; (%1) cannot be locked for this window: the lock file &quot;%2&quot; cannot be written</source>
        <translation>無法為這個視窗鎖定本機資料庫 &quot;Local_DB&quot;（%1）：無法寫入鎖定檔 &quot;%2&quot;</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>磁碟已滿</translation>
    </message>
    <message>
        <source>The lock file %1 cannot be removed.</source>
        <translation>無法刪除鎖定檔 %1。</translation>
    </message>
    <message>
        <source>Cannot remove the lock file &quot;%1&quot;</source>
        <translation>無法刪除鎖定檔 &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Aliases &quot;Local_DB&quot; (%1) and &quot;standard1&quot; (%2) name one file</source>
        <translation>別名 &quot;Local_DB&quot;（%1）與 &quot;standard1&quot;（%2）指向同一個檔案</translation>
    </message>
</context>
<context>
    <name>LongWorkProgress</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>OverdueModel</name>
    <message>
        <source>never done</source>
        <translation>從未完成</translation>
    </message>
</context>
<context>
    <name>PlannerApplication</name>
    <message>
        <source>If that window no longer runs (its computer was switched off or crashed), this window can take the lock over. Do so only when you are sure: two windows on one local database delete each other&apos;s pre-schedule.

Is the window on %1 closed, and shall this window take the lock over?</source>
        <translation>如果那個視窗已不在執行（例如那部電腦已關機或當機），這個視窗可以接手鎖定。請確定後再接手：兩個視窗同時使用一個本機資料庫，會互相刪除對方的預排表。

%1 上的那個視窗已經關閉，並要由這個視窗接手鎖定嗎？</translation>
    </message>
</context>
<context>
    <name>PlanningSetup</name>
    <message>
        <source>The planning rules cannot be read: %1, %2: %3</source>
        <translation>無法讀取排程規則：%1，%2：%3</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a number of hours</source>
        <translation>&quot;%1&quot; 不是工時數</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not one of %2</source>
        <translation>&quot;%1&quot; 不是 %2 之一</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a date</source>
        <translation>&quot;%1&quot; 不是日期</translation>
    </message>
</context>
<context>
    <name>PreScheduleReasons</name>
    <message>
        <source>never done</source>
        <translation>從未完成</translation>
    </message>
</context>
<context>
    <name>PreScheduler</name>
    <message>
        <source>The kind &quot;%1&quot; of the responsibility %2 / %3 has the frequency &quot;%4&quot;, which is not a whole number of days; correct it among the kinds.</source>
        <translation>%2 / %3 負責的檢查項目「%1」頻率為「%4」，不是整數天數，請在檢查項目資料中更正。</translation>
    </message>
    <message>
        <source>Pre-scheduling failed, and what the pre-schedule holds cannot be read.</source>
        <translation>預排失敗，且無法讀取預排表目前的內容。</translation>
    </message>
    <message>
        <source>Pre-scheduling stopped part-way: the pre-schedule now holds the 1 row written before the failure, and saving it saves only that row.</source>
        <translation>預排中途停止：預排表現有失敗前寫入的 1 筆，儲存時只會存這一筆。</translation>
    </message>
    <message>
        <source>Pre-scheduling stopped part-way: the pre-schedule now holds the %1 rows written before the failure, and saving it saves only those rows.</source>
        <translation>預排中途停止：預排表現有失敗前寫入的 %1 筆，儲存時只會存這些。</translation>
    </message>
    <message>
        <source>Pre-scheduling failed: the pre-schedule still holds the 1 row of the previous run.</source>
        <translation>預排失敗：預排表仍是上次預排的 1 筆。</translation>
    </message>
    <message>
        <source>Pre-scheduling failed: the pre-schedule still holds the %1 rows of the previous run.</source>
        <translation>預排失敗：預排表仍是上次預排的 %1 筆。</translation>
    </message>
    <message>
        <source>Pre-scheduling failed: the pre-schedule holds %1 rows.</source>
        <translation>預排失敗：預排表現有 %1 筆。</translation>
    </message>
    <message>
        <source>Pre-scheduling failed, and the pre-schedule is empty: it holds no rows.</source>
        <translation>預排失敗，預排表是空的：沒有任何資料。</translation>
    </message>
</context>
<context>
    <name>Query</name>
    <message>
        <source>%1 on &quot;%2&quot;</source>
        <translation>&quot;%2&quot; 上的 %1</translation>
    </message>
    <message>
        <source>%1: the statement has no parameter &quot;%2&quot;</source>
        <translation>%1：陳述式沒有參數 &quot;%2&quot;</translation>
    </message>
    <message>
        <source>%1: parameter &quot;%2&quot; has no value</source>
        <translation>%1：參數 &quot;%2&quot; 沒有值</translation>
    </message>
    <message>
        <source>%1: no statement to run</source>
        <translation>%1：沒有要執行的陳述式</translation>
    </message>
    <message>
        <source>%1: the query is not open</source>
        <translation>%1：查詢尚未開啟</translation>
    </message>
</context>
<context>
    <name>ReasonTrail</name>
    <message>
        <source>Last done %1; every %2 days.</source>
        <translation>上次完成 %1；每 %2 天一次。</translation>
    </message>
    <message>
        <source>Never done; every %1 days.</source>
        <translation>從未完成；每 %1 天一次。</translation>
    </message>
    <message>
        <source>Due %1.</source>
        <translation>應檢日期 %1。</translation>
    </message>
    <message>
        <source>Placed on %1.</source>
        <translation>排在 %1。</translation>
    </message>
    <message>
        <source>Overdue %1 days: placed on the range start.</source>
        <translation>逾期 %1 天：排在範圍起日。</translation>
    </message>
    <message>
        <source>Due before the range starts: placed on the range start.</source>
        <translation>應檢日期早於範圍起日：排在範圍起日。</translation>
    </message>
    <message>
        <source>%1 is %2.</source>
        <translation>%1 是%2。</translation>
    </message>
    <message>
        <source>%1 %2.</source>
        <translation>%1 %2。</translation>
    </message>
    <message>
        <source>%1: %2 of %3 h booked on %4.</source>
        <translation>%1：%4 已排 %2 / %3 小時。</translation>
    </message>
    <message>
        <source>%1: %2 h recorded that day (the 30-hour rule).</source>
        <translation>%1：當日已記錄 %2 小時（30 小時規則）。</translation>
    </message>
    <message>
        <source>No day could take it up to %1: placed there; it needs a planner&apos;s look.</source>
        <translation>直到 %1 都沒有可排的日子：先排在該日，請排程人員查看。</translation>
    </message>
    <message>
        <source>Already in the daily schedule on this day.</source>
        <translation>此日已在日程中。</translation>
    </message>
</context>
<context>
    <name>Record</name>
    <message>
        <source>%1, field &quot;%2&quot;: %3</source>
        <translation>%1，欄位 &quot;%2&quot;：%3</translation>
    </message>
    <message>
        <source>%1, field &quot;%2&quot;: no such field</source>
        <translation>%1，欄位 &quot;%2&quot;：沒有這個欄位</translation>
    </message>
</context>
<context>
    <name>ResultsHistory</name>
    <message>
        <source>A result of %1 / %2 / %3 has the date &quot;%4&quot;, which is not a date; correct it among the results.</source>
        <translation>%1 / %2 / %3 的一筆檢查結果日期為「%4」，不是日期，請在檢查結果中更正。</translation>
    </message>
</context>
<context>
    <name>RowStateWords</name>
    <message>
        <source>Status</source>
        <translation>狀態</translation>
    </message>
    <message>
        <source>done</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>planned</source>
        <translation>預定</translation>
    </message>
</context>
<context>
    <name>ScheduleSaving</name>
    <message>
        <source>Nothing was saved to the daily schedule; the pre-schedule is unchanged.</source>
        <translation>沒有任何資料存入日程表，預排表維持原狀。</translation>
    </message>
    <message>
        <source>The pre-schedule was saved to the daily schedule but could not be emptied; saving again adds nothing twice.</source>
        <translation>預排已存入日程表，但預排表無法清空；再儲存一次也不會重複加入。</translation>
    </message>
    <message>
        <source>Saving was stopped by the planner</source>
        <translation>儲存已由使用者停止</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Pre-scheduling…</source>
        <translation>預排中…</translation>
    </message>
    <message>
        <source>Pre-scheduling was stopped after %1 of %2 responsibilities. The pre-schedule is partial: it holds only the %3 rows written so far, and saving it saves only those rows.</source>
        <translation>預排在 %2 項責任中的第 %1 項後停止。預排表並不完整：只有目前寫入的 %3 筆，儲存時也只會存這些。</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>儲存中…</translation>
    </message>
    <message>
        <source>&quot;%1&quot; (no frequency)</source>
        <translation>「%1」（沒有頻率）</translation>
    </message>
    <message>
        <source>&quot;%1&quot; (frequency %2)</source>
        <translation>「%1」（頻率 %2）</translation>
    </message>
    <message>
        <source>These kinds were not pre-scheduled, because their frequency is not a positive number of days: %1. Correct their frequency among the kinds.</source>
        <translation>下列檢查項目的頻率不是正整數天數，所以沒有預排：%1。請在檢查項目資料中更正頻率。</translation>
    </message>
    <message>
        <source>, </source>
        <translation>、</translation>
    </message>
</context>
<context>
    <name>Table</name>
    <message>
        <source>Table &quot;%1&quot; in &quot;%2&quot;: %3</source>
        <translation>&quot;%2&quot; 中的資料表 &quot;%1&quot;：%3</translation>
    </message>
    <message>
        <source>cannot %1, the table is not open</source>
        <translation>無法%1，資料表尚未開啟</translation>
    </message>
    <message>
        <source>go to the first row</source>
        <translation>移到第一列</translation>
    </message>
    <message>
        <source>read</source>
        <translation>讀取</translation>
    </message>
    <message>
        <source>the row being stored no longer exists; another user may have deleted it</source>
        <translation>要存入的資料列已不存在，可能已被另一位使用者刪除</translation>
    </message>
</context>
<context>
    <name>ViewExport</name>
    <message>
        <source>Cannot write the file &quot;%1&quot;</source>
        <translation type="vanished">無法寫入檔案 &quot;%1&quot;</translation>
    </message>
    <message>
        <source>the disk is full (%1)</source>
        <translation type="vanished">磁碟已滿（%1）</translation>
    </message>
</context>
<context>
    <name>WaitIndicator</name>
    <message>
        <source>Waiting for another user to finish with the shared data…</source>
        <translation>正在等候其他使用者用完共用資料…</translation>
    </message>
    <message>
        <source>Stop waiting</source>
        <translation>停止等候</translation>
    </message>
</context>
</TS>
