<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>DataGrid</name>
    <message>
        <source>The row was not stored; it stays in edit until it is stored or undone with Escape.</source>
        <translation>這一列沒有存入；它會保持編輯狀態，直到存入或按 Esc 取消。</translation>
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
</context>
<context>
    <name>LongWorkProgress</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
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
