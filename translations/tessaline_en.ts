<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Backup</name>
    <message>
        <source>无法运行 %1（%2）：请安装 postgresql-client，或用选项指明它的位置</source>
        <translation>Cannot run %1 (%2): install postgresql-client, or name its place with the option</translation>
    </message>
    <message>
        <source>%1 意外结束 %2</source>
        <translation>%1 ended unexpectedly %2</translation>
    </message>
    <message>
        <source>%1 失败（退出码 %2）</source>
        <translation>%1 failed (exit code %2)</translation>
    </message>
    <message>
        <source>%1 失败：%2</source>
        <translation>%1 failed: %2</translation>
    </message>
    <message>
        <source>“%1”是嵌入式数据库（SQLite）的备份，不能恢复到服务器数据库；要把它搬到服务器上，请先恢复到嵌入式数据库，再用 move</source>
        <translation>&quot;%1&quot; is a backup of an embedded (SQLite) database and cannot be restored to a server database; to bring it to the server, restore it to the embedded database first, then use move</translation>
    </message>
    <message>
        <source>记录的数据库种类不对</source>
        <translation>the recorded kind of database is wrong</translation>
    </message>
    <message>
        <source>正在导出数据库</source>
        <translation>Exporting the database</translation>
    </message>
    <message>
        <source>%1 的输出不是它的存档格式</source>
        <translation>the output of %1 is not in its archive format</translation>
    </message>
    <message>
        <source>备份没有完成：%1</source>
        <translation>The backup was not completed: %1</translation>
    </message>
    <message>
        <source>备份文件“%1”不能使用：%2</source>
        <translation>The backup file &quot;%1&quot; cannot be used: %2</translation>
    </message>
    <message>
        <source>备份文件“%1”不完整（长度不对，可能被截断）</source>
        <translation>The backup file &quot;%1&quot; is incomplete (its length is wrong; it may have been cut short)</translation>
    </message>
    <message>
        <source>正在检查备份文件</source>
        <translation>Checking the backup file</translation>
    </message>
    <message>
        <source>无法读取备份文件“%1”：%2</source>
        <translation>Cannot read the backup file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>备份文件“%1”已损坏（校验和不符）</source>
        <translation>The backup file &quot;%1&quot; is damaged (its checksum does not match)</translation>
    </message>
    <message>
        <source>缺少数据表 %1</source>
        <translation>missing tables %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>备份文件中数据表 %1 的一行有 %2 个值，应为 %3 个</source>
        <translation>A row of table %1 in the backup file has %2 values; it should have %3</translation>
    </message>
    <message>
        <source>备份文件中数据表 %1 的照片不是十六进制形式</source>
        <translation>A photo of table %1 in the backup file is not in hexadecimal form</translation>
    </message>
    <message>
        <source>数据库中有本程序不认识的数据表或序列（%1），没有恢复；请数据库管理员删除或移走它们后再试</source>
        <translation>The database holds tables or sequences this program does not know (%1), so nothing was restored; ask the database administrator to drop or move them, then try again</translation>
    </message>
    <message>
        <source>视图 %1</source>
        <translation>view %1</translation>
    </message>
    <message>
        <source>函数 %1</source>
        <translation>function %1</translation>
    </message>
    <message>
        <source>类型 %1</source>
        <translation>type %1</translation>
    </message>
    <message>
        <source>正在恢复数据库</source>
        <translation>Restoring the database</translation>
    </message>
    <message>
        <source>备份文件中有看不懂的数据段：%1</source>
        <translation>The backup file holds a data section that cannot be understood: %1</translation>
    </message>
    <message>
        <source>缺少列 %1</source>
        <translation>missing columns %1</translation>
    </message>
    <message>
        <source>多出列 %1</source>
        <translation>extra columns %1</translation>
    </message>
    <message>
        <source>列重复或数据重复</source>
        <translation>repeated columns or repeated data</translation>
    </message>
    <message>
        <source>备份文件“%1”的数据结构与本程序的不一致（数据表 %2 %3）</source>
        <translation>The structure of the backup file &quot;%1&quot; does not match this program&apos;s (table %2: %3)</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>备份文件“%1”的数据不完整</source>
        <translation>The data of the backup file &quot;%1&quot; is incomplete</translation>
    </message>
    <message>
        <source>缺少数据表 %1 的数据</source>
        <translation>the data of tables %1 is missing</translation>
    </message>
    <message>
        <source>恢复没有完成，数据库没有改动：%1</source>
        <translation>The restore was not completed and the database was left unchanged: %1</translation>
    </message>
    <message>
        <source>数据库文件“%1”正在被其他程序使用（有 %2 文件），没有恢复；请关闭使用它的程序后再试</source>
        <translation>The database file &quot;%1&quot; is in use by another program (there is a %2 file), so nothing was restored; close the program that uses it and try again</translation>
    </message>
    <message>
        <source>正在复制数据库</source>
        <translation>Copying the database</translation>
    </message>
    <message>
        <source>“%1”是服务器数据库（PostgreSQL）的备份，不能恢复到嵌入式数据库</source>
        <translation>&quot;%1&quot; is a backup of a server (PostgreSQL) database and cannot be restored to the embedded database</translation>
    </message>
    <message>
        <source>这不是一个数据库文件</source>
        <translation>this is not a database file</translation>
    </message>
    <message>
        <source>备份文件“%1”已损坏：%2</source>
        <translation>The backup file &quot;%1&quot; is damaged: %2</translation>
    </message>
    <message>
        <source>没有备份记录</source>
        <translation>there is no backup record</translation>
    </message>
    <message>
        <source>无法读取文件“%1”：%2</source>
        <translation>Cannot read the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>%1 不是普通的数据表</source>
        <translation>%1 is not an ordinary table</translation>
    </message>
    <message>
        <source>数据表 %1 %2</source>
        <translation>table %1: %2</translation>
    </message>
    <message>
        <source>备份文件“%1”的数据结构与本程序的不一致（%2）</source>
        <translation>The structure of the backup file &quot;%1&quot; does not match this program&apos;s (%2)</translation>
    </message>
    <message>
        <source>恢复出的数据库没有通过检查：%1</source>
        <translation>The restored database did not pass the check: %1</translation>
    </message>
    <message>
        <source>数据库文件不存在：%1</source>
        <translation>The database file does not exist: %1</translation>
    </message>
    <message>
        <source>不能用数据库文件本身恢复它</source>
        <translation>A database cannot be restored from its own file</translation>
    </message>
    <message>
        <source>另一个程序打开着它</source>
        <translation>another program has it open</translation>
    </message>
    <message>
        <source>数据库文件“%1”正被另一个程序使用，没有恢复：%2</source>
        <translation>The database file &quot;%1&quot; is in use by another program, so nothing was restored: %2</translation>
    </message>
    <message>
        <source>无法替换数据库文件“%1”：%2</source>
        <translation>Cannot replace the database file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>备份文件头超过 %1 字节</source>
        <translation>the backup file header is longer than %1 bytes</translation>
    </message>
</context>
<context>
    <name>BackupEngine</name>
    <message>
        <source>无法读取备份文件“%1”：%2</source>
        <translation>Cannot read the backup file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>备份文件“%1”不存在</source>
        <translation>The backup file &quot;%1&quot; does not exist</translation>
    </message>
    <message>
        <source>“%1”不是普通文件，不能作为备份文件</source>
        <translation>&quot;%1&quot; is not an ordinary file and cannot be a backup file</translation>
    </message>
    <message>
        <source>“%1”不是本程序的备份文件</source>
        <translation>&quot;%1&quot; is not a backup file of this program</translation>
    </message>
    <message>
        <source>“%1”不是本程序的备份文件：%2</source>
        <translation>&quot;%1&quot; is not a backup file of this program: %2</translation>
    </message>
    <message>
        <source>备份文件“%1”由较新的程序（版本 %2，数据结构版本 %3）写成，本程序（数据结构版本 %4）不能恢复它；请先升级程序</source>
        <translation>The backup file &quot;%1&quot; was written by a newer program (version %2, data structure version %3), which this program (data structure version %4) cannot restore; upgrade the program first</translation>
    </message>
    <message>
        <source>没有记录数据结构版本</source>
        <translation>no data structure version is recorded</translation>
    </message>
    <message>
        <source>无法写入文件“%1”：%2</source>
        <translation>Cannot write the file &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>Catalogue</name>
    <message>
        <source>在职人员</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>兼职人员</source>
        <translation>Part-time</translation>
    </message>
    <message>
        <source>试用人员</source>
        <translation>On probation</translation>
    </message>
    <message>
        <source>离职人员</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>返聘人员</source>
        <translation>Re-hired</translation>
    </message>
    <message>
        <source>退休人员</source>
        <translation>Retired</translation>
    </message>
    <message>
        <source>员工状态</source>
        <translation>Employment status</translation>
    </message>
    <message>
        <source>男</source>
        <translation>Male</translation>
    </message>
    <message>
        <source>女</source>
        <translation>Female</translation>
    </message>
    <message>
        <source>未婚</source>
        <translation>Single</translation>
    </message>
    <message>
        <source>已婚</source>
        <translation>Married</translation>
    </message>
    <message>
        <source>离异</source>
        <translation>Divorced</translation>
    </message>
    <message>
        <source>丧偶</source>
        <translation>Widowed</translation>
    </message>
    <message>
        <source>奖励</source>
        <translation>Reward</translation>
    </message>
    <message>
        <source>惩罚</source>
        <translation>Penalty</translation>
    </message>
    <message>
        <source>奖罚类型</source>
        <translation>Reward/penalty</translation>
    </message>
    <message>
        <source>记录号</source>
        <translation>Record ID</translation>
    </message>
    <message>
        <source>部门名称</source>
        <translation>Department name</translation>
    </message>
    <message>
        <source>上级部门</source>
        <translation>Parent department</translation>
    </message>
    <message>
        <source>描述</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>不导入：每名员工都得到新的记录号</source>
        <translation>Not imported: every employee gets a new record ID</translation>
    </message>
    <message>
        <source>所在部门</source>
        <translation>Department</translation>
    </message>
    <message>
        <source>工号</source>
        <translation>Staff No.</translation>
    </message>
    <message>
        <source>姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>性别</source>
        <translation>Sex</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>民族</source>
        <translation>Ethnic group</translation>
    </message>
    <message>
        <source>出生日期</source>
        <translation>Date of birth</translation>
    </message>
    <message>
        <source>政治面貌</source>
        <translation>Political affiliation</translation>
    </message>
    <message>
        <source>文化程度</source>
        <translation>Education</translation>
    </message>
    <message>
        <source>毕业院校</source>
        <translation>Graduated from</translation>
    </message>
    <message>
        <source>婚姻状况</source>
        <translation>Marital status</translation>
    </message>
    <message>
        <source>籍贯</source>
        <translation>Place of origin</translation>
    </message>
    <message>
        <source>身份证号</source>
        <translation>ID card No.</translation>
    </message>
    <message>
        <source>办公电话</source>
        <translation>Office phone</translation>
    </message>
    <message>
        <source>移动电话</source>
        <translation>Mobile</translation>
    </message>
    <message>
        <source>档案所在地</source>
        <translation>Files kept at</translation>
    </message>
    <message>
        <source>户口所在地</source>
        <translation>Household registration</translation>
    </message>
    <message>
        <source>到岗日期</source>
        <translation>Start date</translation>
    </message>
    <message>
        <source>工作岗位</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>职务</source>
        <translation>Job title</translation>
    </message>
    <message>
        <source>上级员工</source>
        <translation>Supervisor</translation>
    </message>
    <message>
        <source>开户银行</source>
        <translation>Bank</translation>
    </message>
    <message>
        <source>银行帐号</source>
        <translation>Bank account No.</translation>
    </message>
    <message>
        <source>基本工资</source>
        <translation>Base salary</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>填表人</source>
        <translation>Entered by</translation>
    </message>
    <message>
        <source>填表时间</source>
        <translation>Entered on</translation>
    </message>
    <message>
        <source>不导入：填表时间是导入的时间</source>
        <translation>Not imported: the entry time is the time of the import</translation>
    </message>
    <message>
        <source>照片</source>
        <translation>Photo</translation>
    </message>
    <message>
        <source>员工</source>
        <translation>Employee</translation>
    </message>
    <message>
        <source>年龄</source>
        <translation>Age</translation>
    </message>
    <message>
        <source>与本人关系</source>
        <translation>Relationship</translation>
    </message>
    <message>
        <source>工作单位</source>
        <translation>Employer</translation>
    </message>
    <message>
        <source>原部门</source>
        <translation>Previous department</translation>
    </message>
    <message>
        <source>新部门</source>
        <translation>New department</translation>
    </message>
    <message>
        <source>新职位</source>
        <translation>New job title</translation>
    </message>
    <message>
        <source>调转原因</source>
        <translation>Reason for transfer</translation>
    </message>
    <message>
        <source>调转日期</source>
        <translation>Transfer date</translation>
    </message>
    <message>
        <source>考评日期</source>
        <translation>Evaluation date</translation>
    </message>
    <message>
        <source>考评主题</source>
        <translation>Subject</translation>
    </message>
    <message>
        <source>总体评价</source>
        <translation>Overall assessment</translation>
    </message>
    <message>
        <source>考评分数</source>
        <translation>Score</translation>
    </message>
    <message>
        <source>考评人</source>
        <translation>Evaluated by</translation>
    </message>
    <message>
        <source>奖罚日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>奖罚原因</source>
        <translation>Reason</translation>
    </message>
    <message>
        <source>详细说明</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>对应员工</source>
        <translation>Employee</translation>
    </message>
</context>
<context>
    <name>ChangeLog</name>
    <message>
        <source>新增</source>
        <translation>Added</translation>
    </message>
    <message>
        <source>修改</source>
        <translation>Changed</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Deleted</translation>
    </message>
    <message>
        <source>登录失败</source>
        <translation>Failed login</translation>
    </message>
    <message>
        <source>解除锁定</source>
        <translation>Unlocked</translation>
    </message>
    <message>
        <source>（已设置）</source>
        <translation>(set)</translation>
    </message>
    <message>
        <source>（已更改）</source>
        <translation>(changed)</translation>
    </message>
    <message>
        <source>修改记录必须与修改在同一事务中写入</source>
        <translation>A change log entry must be written in the same transaction as the change</translation>
    </message>
    <message>
        <source>恢复备份</source>
        <translation>Restored a backup</translation>
    </message>
</context>
<context>
    <name>ConflictError</name>
    <message>
        <source>（空）</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>“%1”</source>
        <translation>&quot;%1&quot;</translation>
    </message>
    <message>
        <source>（图片数据）</source>
        <translation>(picture data)</translation>
    </message>
    <message>
        <source>（已更改）</source>
        <translation>(changed)</translation>
    </message>
    <message>
        <source>该记录已被其他用户修改，本次修改没有保存。</source>
        <translation>Another user has changed this record meanwhile; your changes were not saved.</translation>
    </message>
    <message>
        <source>%1：其他用户改为%2，您的是%3</source>
        <translation>%1: the other user changed it to %2, yours is %3</translation>
    </message>
</context>
<context>
    <name>DailyCopy</name>
    <message>
        <source>今天的自动备份没有完成：%1</source>
        <translation>Today&apos;s automatic backup was not completed: %1</translation>
    </message>
</context>
<context>
    <name>DbConn</name>
    <message>
        <source>数据库已被恢复或更换，请重新登录</source>
        <translation>The database has been restored or replaced; please log in again</translation>
    </message>
    <message>
        <source>与数据库服务器的连接已断开，重新连接也没有成功，请稍后再试。</source>
        <translation>The connection to the database server was lost and could not be restored; please try again later.</translation>
    </message>
    <message>
        <source>与数据库服务器的连接已断开，这一组修改都没有保存（未提交的修改由服务器撤销）。请再试一次。</source>
        <translation>The connection to the database server was lost; none of these changes were saved (the server undid the uncommitted changes). Please try again.</translation>
    </message>
    <message>
        <source>文本中含有空字符（U+0000），数据库不能保存或查找这样的文本；请删去它再试</source>
        <translation>The text holds a null character (U+0000), which the database cannot store or search for; remove it and try again</translation>
    </message>
    <message>
        <source>数据库驱动 %1 不可用</source>
        <translation>The database driver %1 is not available</translation>
    </message>
    <message>
        <source>数据库连接已关闭</source>
        <translation>The database connection is closed</translation>
    </message>
    <message>
        <source>与数据库服务器的连接已断开，刚才的修改可能没有完成，程序没有重做它。连接已恢复，请核对后再试一次。</source>
        <translation>The connection to the database server was lost, and the change just made may not have been completed; the program did not repeat it. The connection is back: please check, then try again.</translation>
    </message>
    <message>
        <source>与数据库服务器的连接已断开，重新连接后再次断开，请稍后再试。</source>
        <translation>The connection to the database server was lost, and lost again after reconnecting; please try again later.</translation>
    </message>
    <message>
        <source>事务已经开始</source>
        <translation>A transaction has already begun</translation>
    </message>
    <message>
        <source>与数据库服务器的连接已断开，不能确定这一组修改是否已经保存，重新连接也没有成功。请稍后核对。</source>
        <translation>The connection to the database server was lost; it is not certain whether these changes were saved, and the connection could not be restored. Please check later.</translation>
    </message>
    <message>
        <source>与数据库服务器的连接已断开，不能确定这一组修改是否已经保存。连接已恢复，请核对后再试。</source>
        <translation>The connection to the database server was lost; it is not certain whether these changes were saved. The connection is back: please check, then try again.</translation>
    </message>
    <message>
        <source>批量写入失败</source>
        <translation>Writing the rows together failed</translation>
    </message>
    <message>
        <source>批量写入必须在事务中进行</source>
        <translation>Rows can only be written together inside a transaction</translation>
    </message>
    <message>
        <source>读取数据失败：%1</source>
        <translation>Reading the data failed: %1</translation>
    </message>
    <message>
        <source>读取数据失败</source>
        <translation>Reading the data failed</translation>
    </message>
    <message>
        <source>读取期间数据已被修改</source>
        <translation>The data were changed while they were read</translation>
    </message>
</context>
<context>
    <name>Dialect</name>
    <message>
        <source>服务器端口无效：%1</source>
        <translation>Invalid server port: %1</translation>
    </message>
    <message>
        <source>未指定服务器</source>
        <translation>No server given</translation>
    </message>
    <message>
        <source>未指定数据库文件</source>
        <translation>No database file given</translation>
    </message>
    <message>
        <source>数据库文件不存在：%1</source>
        <translation>The database file does not exist: %1</translation>
    </message>
    <message>
        <source>被另一个程序锁定，等待超时</source>
        <translation>locked by another program; gave up waiting</translation>
    </message>
    <message>
        <source>文件已损坏</source>
        <translation>the file is damaged</translation>
    </message>
    <message>
        <source>无法打开文件</source>
        <translation>the file cannot be opened</translation>
    </message>
    <message>
        <source>这不是一个数据库文件</source>
        <translation>this is not a database file</translation>
    </message>
    <message>
        <source>数据库文件 %1 不能使用：%2</source>
        <translation>The database file %1 cannot be used: %2</translation>
    </message>
    <message>
        <source>数据库文件 %1 不能使用：%2（%3）</source>
        <translation>The database file %1 cannot be used: %2 (%3)</translation>
    </message>
    <message>
        <source>未指定数据库</source>
        <translation>No database given</translation>
    </message>
    <message>
        <source>数据库“%1”不能使用 citext 扩展（没有创建它的权限，或服务器上没有安装它）：请数据库管理员在该数据库中执行 CREATE EXTENSION citext</source>
        <translation>The database &quot;%1&quot; cannot use the citext extension (no right to create it, or it is not installed on the server): ask the database administrator to run CREATE EXTENSION citext in that database</translation>
    </message>
    <message>
        <source>用户“%1”的密码不对</source>
        <translation>Wrong password for user &quot;%1&quot;</translation>
    </message>
    <message>
        <source>服务器上没有用户“%1”</source>
        <translation>The server has no user &quot;%1&quot;</translation>
    </message>
    <message>
        <source>服务器上没有数据库“%1”</source>
        <translation>The server has no database &quot;%1&quot;</translation>
    </message>
    <message>
        <source>服务器不接受这台电脑以用户“%1”连接数据库“%2”（服务器的 pg_hba.conf 中没有相应的记录）</source>
        <translation>The server does not accept this computer connecting to database &quot;%2&quot; as user &quot;%1&quot; (the server&apos;s pg_hba.conf has no entry for it)</translation>
    </message>
    <message>
        <source>用户“%1”没有连接数据库“%2”的权限</source>
        <translation>User &quot;%1&quot; has no right to connect to database &quot;%2&quot;</translation>
    </message>
    <message>
        <source>在 %1:%2 没有找到数据库服务器（服务器没有运行，或地址、端口不对）</source>
        <translation>No database server found at %1:%2 (the server is not running, or the address or port is wrong)</translation>
    </message>
    <message>
        <source>无法在嵌入式数据库的连接上添加统计函数。</source>
        <translation>Cannot add the statistics functions to the embedded database’s connection.</translation>
    </message>
    <message>
        <source>无法在嵌入式数据库的连接上添加统计函数：%1</source>
        <translation>Cannot add the statistics functions to the embedded database’s connection: %1</translation>
    </message>
</context>
<context>
    <name>DossierPrint</name>
    <message>
        <source>该员工的记录已不存在，无法打印</source>
        <translation>This employee&apos;s record no longer exists and cannot be printed</translation>
    </message>
    <message>
        <source>导出PDF</source>
        <translation>Export to PDF</translation>
    </message>
    <message>
        <source>打印全部</source>
        <translation>Print all</translation>
    </message>
    <message>
        <source>正在打印…</source>
        <translation>Printing…</translation>
    </message>
    <message>
        <source>全部导出PDF</source>
        <translation>Export all to PDF</translation>
    </message>
</context>
<context>
    <name>DossierReport</name>
    <message>
        <source>社会关系记录</source>
        <translation>Family</translation>
    </message>
    <message>
        <source>部门调转记录</source>
        <translation>Transfers</translation>
    </message>
    <message>
        <source>考评记录</source>
        <translation>Evaluations</translation>
    </message>
    <message>
        <source>奖罚记录</source>
        <translation>Rewards and penalties</translation>
    </message>
    <message>
        <source>员工档案</source>
        <translation>Employee record</translation>
    </message>
    <message>
        <source>%1（工号 %2）</source>
        <translation>%1 (Staff No. %2)</translation>
    </message>
    <message>
        <source>（无记录）</source>
        <translation>(none)</translation>
    </message>
</context>
<context>
    <name>Employees</name>
    <message>
        <source>所选上级员工已不存在（可能已被其他用户删除），没有保存；请重新选择上级员工</source>
        <translation>The chosen supervisor no longer exists (another user may have deleted them); nothing was saved. Please choose the supervisor again</translation>
    </message>
    <message>
        <source>所属部门已不存在（可能已被其他用户删除），员工没有保存</source>
        <translation>The department no longer exists (another user may have deleted it); the employee was not saved</translation>
    </message>
    <message>
        <source>该员工的记录已不存在（可能已被其他用户删除），没有保存任何修改</source>
        <translation>This employee&apos;s record no longer exists (another user may have deleted it); no changes were saved</translation>
    </message>
</context>
<context>
    <name>Events</name>
    <message>
        <source>要修改的记录已不存在（可能已被其他用户删除），没有保存</source>
        <translation>The record to change no longer exists (another user may have deleted it); nothing was saved</translation>
    </message>
    <message>
        <source>所选员工已不存在（可能已被其他用户删除），请重新选择员工</source>
        <translation>The chosen employee no longer exists (another user may have deleted them); please choose the employee again</translation>
    </message>
    <message>
        <source>所选员工已被其他用户调到其他部门，本次调转没有保存；请重新选择员工</source>
        <translation>Another user has meanwhile moved the chosen employee to another department; this transfer was not saved. Please choose the employee again</translation>
    </message>
    <message>
        <source>所选考评人已不存在（可能已被其他用户删除），请重新选择考评人</source>
        <translation>The chosen evaluator no longer exists (another user may have deleted them); please choose the evaluator again</translation>
    </message>
    <message>
        <source>调往部门已不存在（可能已被其他用户删除），请重新选择调往部门</source>
        <translation>The department to transfer to no longer exists (another user may have deleted it); please choose it again</translation>
    </message>
    <message>
        <source>这次调转的原部门已不存在（可能已被其他用户删除），不能把员工调回原部门，没有删除</source>
        <translation>This transfer&apos;s previous department no longer exists (another user may have deleted it), so the employee cannot be moved back; nothing was deleted</translation>
    </message>
</context>
<context>
    <name>ExcelExport</name>
    <message>
        <source>生成 Excel 文件失败：%1</source>
        <translation>Creating the Excel file failed: %1</translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>写入的文件不完整</source>
        <translation>the file written is incomplete</translation>
    </message>
    <message>
        <source>无法创建 Excel 2007 工作簿</source>
        <translation>cannot create an Excel 2007 workbook</translation>
    </message>
    <message>
        <source>无法添加工作表“%1”</source>
        <translation>cannot add the worksheet &quot;%1&quot;</translation>
    </message>
    <message>
        <source>工作表“%1”：%2</source>
        <translation>Worksheet &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Excel 工作簿（.xlsx）</source>
        <translation>an Excel workbook (.xlsx)</translation>
    </message>
    <message>
        <source>Excel 97-2003 工作簿（.xls）</source>
        <translation>an Excel 97-2003 workbook (.xls)</translation>
    </message>
    <message>
        <source>；请改存为 Excel 工作簿（.xlsx），它最多可容纳 %1 条记录</source>
        <translation>; save it as an Excel workbook (.xlsx) instead, which holds up to %1 records</translation>
    </message>
    <message>
        <source>要导出的记录有 %1 条，超过了%2一个工作表最多 %3 条记录的限制，未导出任何内容%4</source>
        <translation>There are %1 records to export, more than the %3 records a worksheet of %2 can hold; nothing was exported%4</translation>
    </message>
    <message>
        <source>要导出的数据有 %1 列，超过了%2一个工作表最多 %3 列的限制，未导出任何内容</source>
        <translation>The data to export has %1 columns, more than the %3 columns a worksheet of %2 can hold; nothing was exported</translation>
    </message>
    <message>
        <source>表头有 %1 个，而数据有 %2 列</source>
        <translation>there are %1 headings for %2 columns of data</translation>
    </message>
</context>
<context>
    <name>Fields</name>
    <message>
        <source>部门信息</source>
        <translation>All departments</translation>
    </message>
    <message>
        <source>%1 字节</source>
        <translation>%1 bytes</translation>
    </message>
</context>
<context>
    <name>FigureChart</name>
    <message>
        <source>%1（前%2项）</source>
        <translation>%1 (first %2)</translation>
    </message>
    <message>
        <source>没有数据</source>
        <translation>No data</translation>
    </message>
</context>
<context>
    <name>FigurePages</name>
    <message>
        <source>没有数据</source>
        <translation>No data</translation>
    </message>
</context>
<context>
    <name>FrmAbout</name>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Tessaline 人事档案管理系统</source>
        <translation>Tessaline Personnel Records</translation>
    </message>
    <message>
        <source>确 定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>FrmBackup</name>
    <message>
        <source>数据备份与恢复</source>
        <translation>Backup and restore</translation>
    </message>
    <message>
        <source>当前数据库：</source>
        <translation>Current database:</translation>
    </message>
    <message>
        <source>备份把当前数据库的全部数据写入一个文件；恢复用备份文件中的数据替换当前数据库中的全部数据，完成后需要重新登录。</source>
        <translation>A backup writes all data of the current database to a file. A restore replaces all data of the current database with the data in a backup file; afterwards you log in again.</translation>
    </message>
    <message>
        <source>备份(&amp;B)…</source>
        <translation>&amp;Back up…</translation>
    </message>
    <message>
        <source>恢复(&amp;R)…</source>
        <translation>&amp;Restore…</translation>
    </message>
    <message>
        <source>关 闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>FrmChangeLog</name>
    <message>
        <source>修改记录</source>
        <translation>Change log</translation>
    </message>
    <message>
        <source>员工（工号或姓名）</source>
        <translation>Employee (Staff No. or name)</translation>
    </message>
    <message>
        <source>用户</source>
        <translation>User</translation>
    </message>
    <message>
        <source>数据表</source>
        <translation>Table</translation>
    </message>
    <message>
        <source>起始日期</source>
        <translation>From</translation>
    </message>
    <message>
        <source>截止日期</source>
        <translation>To</translation>
    </message>
    <message>
        <source>查询</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>返回</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>FrmDatabase</name>
    <message>
        <source>SQL Server连接设置</source>
        <translation>Connection settings</translation>
    </message>
    <message>
        <source>服务器名</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>数据库名</source>
        <translation>Database</translation>
    </message>
    <message>
        <source>用 户 名</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>密    码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>确 定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取 消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>FrmDepEdit</name>
    <message>
        <source>编辑部门信息</source>
        <translation>Edit department</translation>
    </message>
    <message>
        <source>上级部门</source>
        <translation>Parent department</translation>
    </message>
    <message>
        <source>部门名称</source>
        <translation>Department name</translation>
    </message>
    <message>
        <source>功能描述</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>确 定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取 消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>FrmDepMan</name>
    <message>
        <source>部门管理</source>
        <translation>Departments</translation>
    </message>
    <message>
        <source>部门</source>
        <translation>Departments</translation>
    </message>
    <message>
        <source>添 加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>修 改</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>删 除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>刷 新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>返 回</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>FrmDepSel</name>
    <message>
        <source>部门选择</source>
        <translation>Choose a department</translation>
    </message>
    <message>
        <source>部门</source>
        <translation>Departments</translation>
    </message>
    <message>
        <source>确 定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取 消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>FrmDepTransEdit</name>
    <message>
        <source>员工部门调转</source>
        <translation>Department transfer</translation>
    </message>
    <message>
        <source>员工工号</source>
        <translation>Staff No.</translation>
    </message>
    <message>
        <source>员工姓名</source>
        <translation>Employee name</translation>
    </message>
    <message>
        <source>现在部门</source>
        <translation>Current department</translation>
    </message>
    <message>
        <source>调往部门</source>
        <translation>New department</translation>
    </message>
    <message>
        <source>新任职务</source>
        <translation>New job title</translation>
    </message>
    <message>
        <source>调转原因</source>
        <translation>Reason for transfer</translation>
    </message>
    <message>
        <source>调转日期</source>
        <translation>Transfer date</translation>
    </message>
    <message>
        <source>确 定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取 消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>FrmDepTransMan</name>
    <message>
        <source>部门调转管理</source>
        <translation>Department transfers</translation>
    </message>
    <message>
        <source>部门调转记录</source>
        <translation>Transfers</translation>
    </message>
    <message>
        <source>刷 新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>添 加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>修 改</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>删 除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>返 回</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>FrmEmpEdit</name>
    <message>
        <source>编辑员工信息</source>
        <translation>Edit employee</translation>
    </message>
    <message>
        <source>工号</source>
        <translation>Staff No.</translation>
    </message>
    <message>
        <source>员工姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>性别</source>
        <translation>Sex</translation>
    </message>
    <message>
        <source>出生日期</source>
        <translation>Date of birth</translation>
    </message>
    <message>
        <source>政治面貌</source>
        <translation>Political affiliation</translation>
    </message>
    <message>
        <source>民族</source>
        <translation>Ethnic group</translation>
    </message>
    <message>
        <source>婚姻状况</source>
        <translation>Marital status</translation>
    </message>
    <message>
        <source>籍贯</source>
        <translation>Place of origin</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>文化程度</source>
        <translation>Education</translation>
    </message>
    <message>
        <source>身份证号</source>
        <translation>ID card No.</translation>
    </message>
    <message>
        <source>毕业院校</source>
        <translation>Graduated from</translation>
    </message>
    <message>
        <source>办公电话</source>
        <translation>Office phone</translation>
    </message>
    <message>
        <source>移动电话</source>
        <translation>Mobile</translation>
    </message>
    <message>
        <source>户口所在地</source>
        <translation>Household registration</translation>
    </message>
    <message>
        <source>档案所在地</source>
        <translation>Files kept at</translation>
    </message>
    <message>
        <source>基本工资</source>
        <translation>Base salary</translation>
    </message>
    <message>
        <source>开户银行</source>
        <translation>Bank</translation>
    </message>
    <message>
        <source>银行账户</source>
        <translation>Bank account No.</translation>
    </message>
    <message>
        <source>到岗日期</source>
        <translation>Start date</translation>
    </message>
    <message>
        <source>工作岗位</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>职务</source>
        <translation>Job title</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>上级员工</source>
        <translation>Supervisor</translation>
    </message>
    <message>
        <source>点击[Del]键清除</source>
        <translation>Press Del to clear</translation>
    </message>
    <message>
        <source>填表人</source>
        <translation>Entered by</translation>
    </message>
    <message>
        <source>填表时间</source>
        <translation>Entered on</translation>
    </message>
    <message>
        <source>确 定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取 消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>FrmEmpMan</name>
    <message>
        <source>员工信息管理</source>
        <translation>Employees</translation>
    </message>
    <message>
        <source>部门</source>
        <translation>Department</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>员工</source>
        <translation>Employees</translation>
    </message>
    <message>
        <source>返  回</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>基本信息</source>
        <translation>Personal details</translation>
    </message>
    <message>
        <source>工号</source>
        <translation>Staff No.</translation>
    </message>
    <message>
        <source>姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>性别</source>
        <translation>Sex</translation>
    </message>
    <message>
        <source>出生日期</source>
        <translation>Date of birth</translation>
    </message>
    <message>
        <source>民族</source>
        <translation>Ethnic group</translation>
    </message>
    <message>
        <source>政治面貌</source>
        <translation>Political affiliation</translation>
    </message>
    <message>
        <source>籍贯</source>
        <translation>Place of origin</translation>
    </message>
    <message>
        <source>文化程度</source>
        <translation>Education</translation>
    </message>
    <message>
        <source>办公电话</source>
        <translation>Office phone</translation>
    </message>
    <message>
        <source>移动电话</source>
        <translation>Mobile</translation>
    </message>
    <message>
        <source>档案所在地</source>
        <translation>Files kept at</translation>
    </message>
    <message>
        <source>毕业院校</source>
        <translation>Graduated from</translation>
    </message>
    <message>
        <source>婚姻状况</source>
        <translation>Marital status</translation>
    </message>
    <message>
        <source>身份证号</source>
        <translation>ID card No.</translation>
    </message>
    <message>
        <source>上级员工</source>
        <translation>Supervisor</translation>
    </message>
    <message>
        <source>户口所在地</source>
        <translation>Household registration</translation>
    </message>
    <message>
        <source>到岗日期</source>
        <translation>Start date</translation>
    </message>
    <message>
        <source>工作岗位</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>职务</source>
        <translation>Job title</translation>
    </message>
    <message>
        <source>开户银行</source>
        <translation>Bank</translation>
    </message>
    <message>
        <source>基本工资</source>
        <translation>Base salary</translation>
    </message>
    <message>
        <source>银行帐号</source>
        <translation>Bank account No.</translation>
    </message>
    <message>
        <source>设置照片...</source>
        <translation>Set photo...</translation>
    </message>
    <message>
        <source>删除照片...</source>
        <translation>Delete photo...</translation>
    </message>
    <message>
        <source>添加员工</source>
        <translation>Add employee</translation>
    </message>
    <message>
        <source>修改资料</source>
        <translation>Edit details</translation>
    </message>
    <message>
        <source>删除员工</source>
        <translation>Delete employee</translation>
    </message>
    <message>
        <source>导入员工...</source>
        <translation>Import employees...</translation>
    </message>
    <message>
        <source>导出档案...</source>
        <translation>Export records...</translation>
    </message>
    <message>
        <source>把整个人事档案（部门、员工、社会关系、调转、考评、奖罚和照片）导出为可以重新导入的 Excel 工作簿</source>
        <translation>Export all personnel records (departments, employees, family, transfers, evaluations, rewards and penalties, photos) as an Excel workbook that can be imported again</translation>
    </message>
    <message>
        <source>社会关系</source>
        <translation>Family</translation>
    </message>
    <message>
        <source>添 加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>修 改</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>删 除</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>FrmEmpQuery</name>
    <message>
        <source>员工信息查询</source>
        <translation>Employee search</translation>
    </message>
    <message>
        <source>查询条件</source>
        <translation>Search criteria</translation>
    </message>
    <message>
        <source>员工工号</source>
        <translation>Staff No.</translation>
    </message>
    <message>
        <source>员工姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>性别</source>
        <translation>Sex</translation>
    </message>
    <message>
        <source>文化程度</source>
        <translation>Education</translation>
    </message>
    <message>
        <source>部门名称</source>
        <translation>Department</translation>
    </message>
    <message>
        <source>出生日期</source>
        <translation>Date of birth</translation>
    </message>
    <message>
        <source>出生日期（起）</source>
        <translation>Date of birth (from)</translation>
    </message>
    <message>
        <source>～</source>
        <translation>to</translation>
    </message>
    <message>
        <source>出生日期（止）</source>
        <translation>Date of birth (to)</translation>
    </message>
    <message>
        <source>到岗日期</source>
        <translation>Start date</translation>
    </message>
    <message>
        <source>到岗日期（起）</source>
        <translation>Start date (from)</translation>
    </message>
    <message>
        <source>到岗日期（止）</source>
        <translation>Start date (to)</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>查询</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>员工记录</source>
        <translation>Employees</translation>
    </message>
    <message>
        <source>员工人数</source>
        <translation>Employees</translation>
    </message>
    <message>
        <source>平均基本工资</source>
        <translation>Avg. base salary</translation>
    </message>
    <message>
        <source>导出到Excel</source>
        <translation>Export to Excel</translation>
    </message>
    <message>
        <source>基本信息</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>工号</source>
        <translation>Staff No.</translation>
    </message>
    <message>
        <source>姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>民族</source>
        <translation>Ethnic group</translation>
    </message>
    <message>
        <source>政治面貌</source>
        <translation>Political affiliation</translation>
    </message>
    <message>
        <source>籍贯</source>
        <translation>Place of origin</translation>
    </message>
    <message>
        <source>办公电话</source>
        <translation>Office phone</translation>
    </message>
    <message>
        <source>移动电话</source>
        <translation>Mobile</translation>
    </message>
    <message>
        <source>档案所在地</source>
        <translation>Files kept at</translation>
    </message>
    <message>
        <source>毕业院校</source>
        <translation>Graduated from</translation>
    </message>
    <message>
        <source>婚姻状况</source>
        <translation>Marital status</translation>
    </message>
    <message>
        <source>身份证号</source>
        <translation>ID card No.</translation>
    </message>
    <message>
        <source>上级员工</source>
        <translation>Supervisor</translation>
    </message>
    <message>
        <source>户口所在地</source>
        <translation>Household registration</translation>
    </message>
    <message>
        <source>工作岗位</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>职务</source>
        <translation>Job title</translation>
    </message>
    <message>
        <source>开户银行</source>
        <translation>Bank</translation>
    </message>
    <message>
        <source>基本工资</source>
        <translation>Base salary</translation>
    </message>
    <message>
        <source>银行帐号</source>
        <translation>Bank account No.</translation>
    </message>
    <message>
        <source>所在部门</source>
        <translation>Department</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>社会关系记录</source>
        <translation>Family</translation>
    </message>
    <message>
        <source>部门调转记录</source>
        <translation>Transfers</translation>
    </message>
    <message>
        <source>考评记录</source>
        <translation>Evaluations</translation>
    </message>
    <message>
        <source>奖罚记录</source>
        <translation>Rewards</translation>
    </message>
    <message>
        <source>返  回</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>打印全部...</source>
        <translation>Print all...</translation>
    </message>
    <message>
        <source>打印查询结果中每名员工的档案，或导出为一个PDF文件</source>
        <translation>Print the record of every employee in the result, or export them as one PDF file</translation>
    </message>
    <message>
        <source>表头语言</source>
        <translation>Header language</translation>
    </message>
    <message>
        <source>导出文件的表头用哪种语言；导入两种都认得</source>
        <translation>The language of the exported file&apos;s header row; the import reads either</translation>
    </message>
</context>
<context>
    <name>FrmEmpSel</name>
    <message>
        <source>员工选择</source>
        <translation>Choose an employee</translation>
    </message>
    <message>
        <source>部门</source>
        <translation>Department</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>员工</source>
        <translation>Employees</translation>
    </message>
    <message>
        <source>确 定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取 消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>FrmEvaEdit</name>
    <message>
        <source>编辑考评信息</source>
        <translation>Edit evaluation</translation>
    </message>
    <message>
        <source>基本信息</source>
        <translation>Personal details</translation>
    </message>
    <message>
        <source>考评日期</source>
        <translation>Evaluation date</translation>
    </message>
    <message>
        <source>年</source>
        <translation>(year)</translation>
    </message>
    <message>
        <source>月</source>
        <translation>(month)</translation>
    </message>
    <message>
        <source>日</source>
        <translation>(day)</translation>
    </message>
    <message>
        <source>员工工号</source>
        <translation>Staff No.</translation>
    </message>
    <message>
        <source>员工姓名</source>
        <translation>Employee name</translation>
    </message>
    <message>
        <source>部门名称</source>
        <translation>Department</translation>
    </message>
    <message>
        <source>考评信息</source>
        <translation>Evaluation</translation>
    </message>
    <message>
        <source>考评主题</source>
        <translation>Subject</translation>
    </message>
    <message>
        <source>总体评价</source>
        <translation>Overall assessment</translation>
    </message>
    <message>
        <source>考评分数</source>
        <translation>Score</translation>
    </message>
    <message>
        <source>考 评 人</source>
        <translation>Evaluated by</translation>
    </message>
    <message>
        <source>确 定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取 消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>FrmEvaMan</name>
    <message>
        <source>员工考评信息管理</source>
        <translation>Evaluations</translation>
    </message>
    <message>
        <source>选择月份</source>
        <translation>Month</translation>
    </message>
    <message>
        <source>年</source>
        <translation>(year)</translation>
    </message>
    <message>
        <source>月</source>
        <translation>(month)</translation>
    </message>
    <message>
        <source>选择部门</source>
        <translation>Department</translation>
    </message>
    <message>
        <source>点击[Del]键清除</source>
        <translation>Press Del to clear</translation>
    </message>
    <message>
        <source>考评记录</source>
        <translation>Evaluations</translation>
    </message>
    <message>
        <source>刷 新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>添 加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>修 改</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>删 除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>返 回</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>FrmFamilyEdit</name>
    <message>
        <source>编辑家庭成员信息</source>
        <translation>Edit family member</translation>
    </message>
    <message>
        <source>姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>性别</source>
        <translation>Sex</translation>
    </message>
    <message>
        <source>年龄</source>
        <translation>Age</translation>
    </message>
    <message>
        <source>与本人关系</source>
        <translation>Relationship</translation>
    </message>
    <message>
        <source>所在单位</source>
        <translation>Employer</translation>
    </message>
    <message>
        <source>确 定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取 消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>FrmFirstStart</name>
    <message>
        <source>首次启动</source>
        <translation>First start</translation>
    </message>
    <message>
        <source>本机还没有人事档案库的连接设置。请选择：

“新建空白档案库”：在本机新建一个空的档案库，只有用户 Admin，适合单机使用；
“连接到服务器”：连接单位已有的 PostgreSQL 服务器。</source>
        <translation>This computer has no connection settings for a personnel register yet. Please choose:

“New empty register”: makes an empty register on this computer with only the user Admin, for a single desk;
“Connect to server”: connects to your office’s existing PostgreSQL server.</translation>
    </message>
    <message>
        <source>新建空白档案库</source>
        <translation>New empty register</translation>
    </message>
    <message>
        <source>连接到服务器</source>
        <translation>Connect to server</translation>
    </message>
    <message>
        <source>退 出</source>
        <translation>Exit</translation>
    </message>
</context>
<context>
    <name>FrmImportReport</name>
    <message>
        <source>导入员工</source>
        <translation>Import employees</translation>
    </message>
    <message>
        <source>导入报告</source>
        <translation>Import report</translation>
    </message>
    <message>
        <source>保存报告...</source>
        <translation>Save report...</translation>
    </message>
    <message>
        <source>关 闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>FrmLogin</name>
    <message>
        <source>身份验证</source>
        <translation>Log in</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>输入用户名，不超过20个字符</source>
        <translation>Enter the user name, at most 20 characters</translation>
    </message>
    <message>
        <source>密&#x3000;码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>输入密码，不超过20个字符</source>
        <translation>Enter the password, at most 20 characters</translation>
    </message>
    <message>
        <source>确 定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取 消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>语言 / Language</source>
        <translation>Language</translation>
    </message>
</context>
<context>
    <name>FrmMain</name>
    <message>
        <source>基本信息管理</source>
        <translation>&amp;Records</translation>
    </message>
    <message>
        <source>综合人事管理</source>
        <translation>&amp;Personnel</translation>
    </message>
    <message>
        <source>系统用户管理</source>
        <translation>&amp;Users</translation>
    </message>
    <message>
        <source>部门管理</source>
        <translation>Departments</translation>
    </message>
    <message>
        <source>员工管理</source>
        <translation>Employees</translation>
    </message>
    <message>
        <source>部门调转管理</source>
        <translation>Department transfers</translation>
    </message>
    <message>
        <source>员工考评管理</source>
        <translation>Evaluations</translation>
    </message>
    <message>
        <source>员工奖罚管理</source>
        <translation>Rewards and penalties</translation>
    </message>
    <message>
        <source>综合信息查询</source>
        <translation>Employee search</translation>
    </message>
    <message>
        <source>用户管理</source>
        <translation>User accounts</translation>
    </message>
    <message>
        <source>修改密码</source>
        <translation>Change password</translation>
    </message>
    <message>
        <source>数据备份与恢复</source>
        <translation>Backup and restore</translation>
    </message>
    <message>
        <source>修改记录</source>
        <translation>Change log</translation>
    </message>
    <message>
        <source>退出系统</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>统计分析</source>
        <translation>Statistics</translation>
    </message>
</context>
<context>
    <name>FrmPrizeEdit</name>
    <message>
        <source>编辑奖罚信息</source>
        <translation>Edit reward or penalty</translation>
    </message>
    <message>
        <source>基本信息</source>
        <translation>Personal details</translation>
    </message>
    <message>
        <source>奖罚日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>年</source>
        <translation>(year)</translation>
    </message>
    <message>
        <source>月</source>
        <translation>(month)</translation>
    </message>
    <message>
        <source>日</source>
        <translation>(day)</translation>
    </message>
    <message>
        <source>奖罚类型</source>
        <translation>Reward/penalty</translation>
    </message>
    <message>
        <source>员工工号</source>
        <translation>Staff No.</translation>
    </message>
    <message>
        <source>员工姓名</source>
        <translation>Employee name</translation>
    </message>
    <message>
        <source>奖罚信息</source>
        <translation>Reward or penalty</translation>
    </message>
    <message>
        <source>奖罚原因</source>
        <translation>Reason</translation>
    </message>
    <message>
        <source>详细说明</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>确 定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取 消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>FrmPrizeMan</name>
    <message>
        <source>奖罚管理</source>
        <translation>Rewards and penalties</translation>
    </message>
    <message>
        <source>选择月份</source>
        <translation>Month</translation>
    </message>
    <message>
        <source>年</source>
        <translation>(year)</translation>
    </message>
    <message>
        <source>月</source>
        <translation>(month)</translation>
    </message>
    <message>
        <source>奖罚记录</source>
        <translation>Rewards and penalties</translation>
    </message>
    <message>
        <source>刷 新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>添 加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>修 改</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>删 除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>返 回</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>FrmPwdEdit</name>
    <message>
        <source>修改密码</source>
        <translation>Change password</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>原密码</source>
        <translation>Old password</translation>
    </message>
    <message>
        <source>新密码</source>
        <translation>New password</translation>
    </message>
    <message>
        <source>确认密码</source>
        <translation>Confirm password</translation>
    </message>
    <message>
        <source>确 定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取 消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>FrmStats</name>
    <message>
        <source>统计分析</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>统计范围</source>
        <translation>Scope</translation>
    </message>
    <message>
        <source>部门名称</source>
        <translation>Department</translation>
    </message>
    <message>
        <source>选择部门</source>
        <translation>Department</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>年份</source>
        <translation>Year</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>统计</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>导出到Excel</source>
        <translation>Export to Excel</translation>
    </message>
    <message>
        <source>全部导出到Excel</source>
        <translation>Export all to Excel</translation>
    </message>
    <message>
        <source>保存图片...</source>
        <translation>Save picture...</translation>
    </message>
    <message>
        <source>打印...</source>
        <translation>Print...</translation>
    </message>
    <message>
        <source>导出PDF...</source>
        <translation>Export to PDF...</translation>
    </message>
    <message>
        <source>返  回</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Microsoft Excel文件(*.xls);;Microsoft Excel 2007文件(*.xlsx);;所有文件(*.*)</source>
        <translation>Microsoft Excel files (*.xls);;Microsoft Excel 2007 files (*.xlsx);;All files (*.*)</translation>
    </message>
    <message>
        <source>Microsoft Excel 2007文件(*.xlsx)</source>
        <translation>Microsoft Excel 2007 files (*.xlsx)</translation>
    </message>
    <message>
        <source>PNG图片(*.png);;所有文件(*.*)</source>
        <translation>PNG pictures (*.png);;All files (*.*)</translation>
    </message>
    <message>
        <source>部门人数</source>
        <translation>Headcount</translation>
    </message>
    <message>
        <source>性别</source>
        <translation>Sex</translation>
    </message>
    <message>
        <source>文化程度</source>
        <translation>Education</translation>
    </message>
    <message>
        <source>年龄段</source>
        <translation>Age</translation>
    </message>
    <message>
        <source>工龄</source>
        <translation>Service</translation>
    </message>
    <message>
        <source>部门工资</source>
        <translation>Salaries</translation>
    </message>
    <message>
        <source>每月变动</source>
        <translation>By month</translation>
    </message>
    <message>
        <source>考评分数</source>
        <translation>Scores</translation>
    </message>
</context>
<context>
    <name>FrmUserEdit</name>
    <message>
        <source>编辑用户信息</source>
        <translation>Edit user account</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>密    码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>使用人</source>
        <translation>Employee</translation>
    </message>
    <message>
        <source>部门名称</source>
        <translation>Department</translation>
    </message>
    <message>
        <source>确 定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取 消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>FrmUserMan</name>
    <message>
        <source>系统用户管理</source>
        <translation>User accounts</translation>
    </message>
    <message>
        <source>系统用户</source>
        <translation>User accounts</translation>
    </message>
    <message>
        <source>刷 新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>添加用户</source>
        <translation>Add user</translation>
    </message>
    <message>
        <source>修改用户</source>
        <translation>Edit user</translation>
    </message>
    <message>
        <source>删除用户</source>
        <translation>Delete user</translation>
    </message>
    <message>
        <source>解除锁定</source>
        <translation>Unlock</translation>
    </message>
    <message>
        <source>返 回</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>Import</name>
    <message>
        <source>“%1”不是%2（应为 %3 之一）</source>
        <translation>&quot;%1&quot; is not a valid value for %2 (one of %3 is expected)</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>“%1”</source>
        <translation>&quot;%1&quot;</translation>
    </message>
    <message>
        <source>“%1”不是%2</source>
        <translation>&quot;%1&quot; is not %2</translation>
    </message>
    <message>
        <source>或</source>
        <translation> or </translation>
    </message>
    <message>
        <source>部门路径“%1”中有空的部门名</source>
        <translation>The department path &quot;%1&quot; holds an empty department name</translation>
    </message>
    <message>
        <source>部门名“%1”超过了 %2 个字符</source>
        <translation>The department name &quot;%1&quot; is longer than %2 characters</translation>
    </message>
    <message>
        <source>有 %1 个部门都叫“%2”，请写出它的路径，例如“%3”</source>
        <translation>%1 departments are called &quot;%2&quot;; write out its path, for example &quot;%3&quot;</translation>
    </message>
    <message>
        <source>单元格是公式的错误值 %1</source>
        <translation>The cell holds the formula error %1</translation>
    </message>
    <message>
        <source>单元格是数字 %1，位数太多，已无法还原原来的文字；请把该列设为文本后重新输入</source>
        <translation>The cell is the number %1, which has too many digits to recover the text typed; format the column as text and enter it again</translation>
    </message>
    <message>
        <source>工号存成了数字，读作“%1”；如果原来有前导零，已经丢失，请核对</source>
        <translation>The staff number was stored as a number and reads &quot;%1&quot;; any leading zeros are lost, please check</translation>
    </message>
    <message>
        <source>去掉了首尾的空格：“%1”</source>
        <translation>Leading and trailing blanks removed: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>含有空字符（U+0000）</source>
        <translation>holds a null character (U+0000)</translation>
    </message>
    <message>
        <source>有 %1 个字符，超过了 %2 个字符</source>
        <translation>has %1 characters, more than %2</translation>
    </message>
    <message>
        <source>%1 不是有效的日期</source>
        <translation>%1 is not a valid date</translation>
    </message>
    <message>
        <source>“%1”不是有效的日期（可写作 2006-3-7、2006/03/07 或 20060307）</source>
        <translation>&quot;%1&quot; is not a valid date (write it as 2006-3-7, 2006/03/07 or 20060307)</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>第 %1 列没有列名，已忽略</source>
        <translation>Column %1 has no header and was ignored</translation>
    </message>
    <message>
        <source>无法识别的列，已忽略</source>
        <translation>Unknown column, ignored</translation>
    </message>
    <message>
        <source>与第 %1 列是同一项，不知道该用哪一列</source>
        <translation>Holds the same field as column %1; it is unclear which to use</translation>
    </message>
    <message>
        <source>缺少“%1”列（第一行应当是列名）</source>
        <translation>The &quot;%1&quot; column is missing (the first row must hold the headers)</translation>
    </message>
    <message>
        <source>请指定所在部门</source>
        <translation>A department is required</translation>
    </message>
    <message>
        <source>部门“%1”不存在</source>
        <translation>The department &quot;%1&quot; does not exist</translation>
    </message>
    <message>
        <source>照片文件 %1 不能读取：%2</source>
        <translation>The photo file %1 cannot be read: %2</translation>
    </message>
    <message>
        <source>照片文件 %1 没有读完：%2</source>
        <translation>The photo file %1 could not be read to the end: %2</translation>
    </message>
    <message>
        <source>“%1”不是数字（可写作 12500 或 12,500）</source>
        <translation>&quot;%1&quot; is not a number (write it as 12500 or 12,500)</translation>
    </message>
    <message>
        <source>%1为空，按“%2”保存</source>
        <translation>%1 is empty; saved as &quot;%2&quot;</translation>
    </message>
    <message>
        <source>请输入%1</source>
        <translation>%1 is required</translation>
    </message>
    <message>
        <source>工号 %1 已经存在</source>
        <translation>Staff No. %1 already exists</translation>
    </message>
    <message>
        <source>工号 %1 与第 %2 行重复</source>
        <translation>Staff No. %1 also appears in row %2</translation>
    </message>
    <message>
        <source>照片“%1”不在工作簿所在的文件夹里</source>
        <translation>The photo &quot;%1&quot; is not in the workbook&apos;s folder</translation>
    </message>
    <message>
        <source>找不到照片文件 %1</source>
        <translation>The photo file %1 was not found</translation>
    </message>
    <message>
        <source>照片文件 %1 超过了 %2 MB</source>
        <translation>The photo file %1 is larger than %2 MB</translation>
    </message>
    <message>
        <source>找不到工号或姓名为“%1”的员工</source>
        <translation>No employee has the staff number or name &quot;%1&quot;</translation>
    </message>
    <message>
        <source>有 %1 名员工叫“%2”，请写上级员工的工号</source>
        <translation>%1 employees are called &quot;%2&quot;; give the supervisor&apos;s staff number</translation>
    </message>
    <message>
        <source>部门表第 %1 行没有部门</source>
        <translation>Row %1 of the department sheet names no department</translation>
    </message>
    <message>
        <source>“%1”不是数字</source>
        <translation>&quot;%1&quot; is not a number</translation>
    </message>
    <message>
        <source>请输入员工的工号</source>
        <translation>The employee&apos;s staff number is required</translation>
    </message>
    <message>
        <source>工号为“%1”的员工在员工表中被拒绝</source>
        <translation>The employee with staff number &quot;%1&quot; was refused in the employee sheet</translation>
    </message>
    <message>
        <source>找不到工号为“%1”的员工</source>
        <translation>No employee has the staff number &quot;%1&quot;</translation>
    </message>
    <message>
        <source>第 %1 行的部门已不存在（可能已被其他用户删除），整个导入已撤销，没有保存任何员工。</source>
        <translation>The department of row %1 no longer exists (another user may have deleted it); the whole import was undone and no employee was saved.</translation>
    </message>
    <message>
        <source>新部门的上级部门已不存在（可能已被其他用户删除），整个导入已撤销，没有保存任何员工。</source>
        <translation>A new department&apos;s parent department no longer exists (another user may have deleted it); the whole import was undone and no employee was saved.</translation>
    </message>
    <message>
        <source>第 %1 行的工号或记录号已被占用（可能是另一台电脑刚刚写入了它），整个导入已撤销，没有保存任何员工。
%2</source>
        <translation>The staff number or record ID of row %1 is already taken (another desk may just have written it); the whole import was undone and no employee was saved.
%2</translation>
    </message>
    <message>
        <source>文件中的记录所指的员工已不存在（可能已被其他用户删除），整个导入已撤销，没有保存任何员工。</source>
        <translation>An employee the file refers to no longer exists (another user may have deleted them); the whole import was undone and no employee was saved.</translation>
    </message>
    <message>
        <source>文件中的记录所指的部门已不存在（可能已被其他用户删除），整个导入已撤销，没有保存任何员工。</source>
        <translation>A department the file refers to no longer exists (another user may have deleted it); the whole import was undone and no employee was saved.</translation>
    </message>
    <message>
        <source>工作表是空的，没有可导入的内容</source>
        <translation>The worksheet is empty; there is nothing to import</translation>
    </message>
    <message>
        <source>工作表的第一行没有列名（第一行应当是列名）</source>
        <translation>The first row of the worksheet holds no headers (the first row must hold the headers)</translation>
    </message>
    <message>
        <source>文件中只有列名，没有员工</source>
        <translation>The file holds only headers, no employees</translation>
    </message>
    <message>
        <source>没有“%1”列：每名员工都按“%2”保存</source>
        <translation>No &quot;%1&quot; column: every employee is saved as &quot;%2&quot;</translation>
    </message>
    <message>
        <source>拒绝此行</source>
        <translation>Row refused</translation>
    </message>
    <message>
        <source>拒绝文件</source>
        <translation>File refused</translation>
    </message>
    <message>
        <source>提醒</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>第 %1 行</source>
        <translation>row %1</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>file</translation>
    </message>
    <message>
        <source>“%1”列</source>
        <translation>, column &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1%2：%3</source>
        <translation>%1%2: %3</translation>
    </message>
    <message>
        <source>拒绝 </source>
        <translation>Refused </translation>
    </message>
    <message>
        <source>提醒 </source>
        <translation>Note </translation>
    </message>
    <message>
        <source>导入已取消，没有保存任何员工</source>
        <translation>The import was cancelled; no employee was saved</translation>
    </message>
    <message>
        <source>文件不能导入，没有保存任何员工</source>
        <translation>The file cannot be imported; no employee was saved</translation>
    </message>
    <message>
        <source>%1 名员工中有 %2 行被拒绝，没有保存任何员工；请改正后重新导入</source>
        <translation>%2 rows of %1 employees were refused and no employee was saved; correct them and import again</translation>
    </message>
    <message>
        <source>已导入 %1 名员工</source>
        <translation>Imported %1 employees</translation>
    </message>
    <message>
        <source>检查通过：%1 名员工可以导入（没有写入）</source>
        <translation>Check passed: %1 employees can be imported (nothing was written)</translation>
    </message>
    <message>
        <source>%1，新建部门：%2</source>
        <translation>%1; new departments: %2</translation>
    </message>
    <message>
        <source>%1，将新建部门：%2</source>
        <translation>%1; departments to be created: %2</translation>
    </message>
</context>
<context>
    <name>LogChain</name>
    <message>
        <source>记录不完整：编号 %1（%2）的记录没有校验值</source>
        <translation>Log not intact: entry No. %1 (%2) has no hash</translation>
    </message>
    <message>
        <source>记录不完整：编号 %1（%2）的记录与校验链不符，它被改动过，或它之前有记录被删除或插入</source>
        <translation>Log not intact: entry No. %1 (%2) does not match the hash chain; it was changed, or an entry before it was deleted or inserted</translation>
    </message>
    <message>
        <source>记录完整</source>
        <translation>Log intact</translation>
    </message>
</context>
<context>
    <name>LogCheckpoints</name>
    <message>
        <source>检查点（%1，%2）</source>
        <translation>the checkpoint (%1, %2)</translation>
    </message>
    <message>
        <source>无法读取检查点文件“%1”：%2</source>
        <translation>Cannot read the checkpoint file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>检查点文件“%1”第 %2 行无法读取，已略过</source>
        <translation>Line %2 of the checkpoint file &quot;%1&quot; cannot be read and was skipped</translation>
    </message>
    <message>
        <source>无法写入检查点文件“%1”：%2</source>
        <translation>Cannot write the checkpoint file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>没有记下检查点：%1</source>
        <translation>No checkpoint was noted: %1</translation>
    </message>
    <message>
        <source>每日备份“%1”无法读取，没有用作检查点</source>
        <translation>The daily copy &quot;%1&quot; cannot be read and was not used as a checkpoint</translation>
    </message>
    <message>
        <source>每日备份 %1</source>
        <translation>daily copy %1</translation>
    </message>
    <message>
        <source>记录不完整：检查点无效</source>
        <translation>Log not intact: invalid checkpoint</translation>
    </message>
    <message>
        <source>记录不完整：%1的内容无效（%2 条记录，最后一条编号 0）</source>
        <translation>Log not intact: %1 is invalid (%2 entries, the last one No. 0)</translation>
    </message>
    <message>
        <source>注意：%1记下了 %2 条记录（最后一条编号 %3）；此后数据库在 %4 从备份恢复，回到了 %5 条，其后的 %6 条记录随恢复撤销。恢复记录：%7。如果这次恢复不是有意的，修改记录可能被截断过</source>
        <translation>Note: %1 saw %2 entries (the last one No. %3); the database was then restored from a backup on %4, going back to %5 entries, and the %6 entries after them were undone by the restore. The restore entry: %7. If that restore was not intended, the change log may have been cut short</translation>
    </message>
    <message>
        <source>记录不完整：编号 %1 的记录已被删除</source>
        <translation>Log not intact: entry No. %1 has been deleted</translation>
    </message>
    <message>
        <source>记录不完整：%1记下的编号 %2 的记录已不在（现在编号 %3 之后是编号 %4）：编号 %3 之后的记录被删除了，其后的记录可能被改写过</source>
        <translation>Log not intact: entry No. %2, which %1 saw, is gone (No. %3 is now followed by No. %4): the entries after No. %3 were deleted, and those after them may have been rewritten</translation>
    </message>
    <message>
        <source>记录不完整：编号 %1 及以前的记录被改写过</source>
        <translation>Log not intact: the entries up to No. %1 have been rewritten</translation>
    </message>
    <message>
        <source>记录不完整：%1记下的编号 %2 的记录与现在的不同（当时共 %3 条，现在它是第 %4 条）：编号 %5 之后、编号 %2 及以前的记录被改写、删除或插入过，校验链被重新计算</source>
        <translation>Log not intact: entry No. %2 differs from what %1 saw (%3 entries then; it is now entry %4): entries after No. %5 and up to No. %2 were rewritten, deleted or inserted, and the hash chain recomputed</translation>
    </message>
    <message>
        <source>记录不完整：%1记下的编号 %2 的记录与现在的不同（当时共 %3 条，现在它是第 %4 条）：编号 %2 及以前的记录被改写、删除或插入过，校验链被重新计算</source>
        <translation>Log not intact: entry No. %2 differs from what %1 saw (%3 entries then; it is now entry %4): entries up to No. %2 were rewritten, deleted or inserted, and the hash chain recomputed</translation>
    </message>
    <message>
        <source>记录不完整：全部记录被删除了</source>
        <translation>Log not intact: every entry has been deleted</translation>
    </message>
    <message>
        <source>记录不完整：编号 %1 之后的记录被删除了</source>
        <translation>Log not intact: the entries after No. %1 have been deleted</translation>
    </message>
    <message>
        <source>记录不完整：%1记下了 %2 条记录（最后一条编号 %3）；现在一条也没有，全部记录被删除了</source>
        <translation>Log not intact: %1 saw %2 entries (the last one No. %3); there are none now, every entry has been deleted</translation>
    </message>
    <message>
        <source>记录不完整：%1记下了 %2 条记录（最后一条编号 %3）；现在只有 %4 条，编号 %5 之后的记录被删除了</source>
        <translation>Log not intact: %1 saw %2 entries (the last one No. %3); there are only %4 now, the entries after No. %5 have been deleted</translation>
    </message>
    <message>
        <source>记录完整（与 %1 个检查点相符）</source>
        <translation>Log intact (matches %1 checkpoints)</translation>
    </message>
    <message>
        <source>（未知）</source>
        <translation>(unknown)</translation>
    </message>
    <message>
        <source>备份文件 %1</source>
        <translation>backup file %1</translation>
    </message>
</context>
<context>
    <name>Move</name>
    <message>
        <source>目标数据库还没有初始化（%1）；请先对它运行 init</source>
        <translation>The target database is not initialised yet (%1); run init on it first</translation>
    </message>
    <message>
        <source>目标数据库中已有数据（%1），没有搬迁；只能搬到一个刚初始化的空数据库</source>
        <translation>The target database already holds data (%1), so nothing was moved; the target must be a freshly initialised, empty database</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>正在搬迁数据</source>
        <translation>Moving the data</translation>
    </message>
    <message>
        <source>只能从嵌入式数据库（SQLite）搬迁</source>
        <translation>Only the embedded database (SQLite) can be moved</translation>
    </message>
    <message>
        <source>只能搬迁到 PostgreSQL 服务器</source>
        <translation>The data can only be moved to a PostgreSQL server</translation>
    </message>
    <message>
        <source>源数据库不能搬迁：%1</source>
        <translation>The source database cannot be moved: %1</translation>
    </message>
    <message>
        <source>正在核对</source>
        <translation>Comparing</translation>
    </message>
    <message>
        <source>%1（源 %2 行，目标 %3 行）</source>
        <translation>%1 (source %2 rows, target %3 rows)</translation>
    </message>
    <message>
        <source>搬迁后的数据与原数据不一致，没有保存：%1</source>
        <translation>The moved data differs from the original, so it was not kept: %1</translation>
    </message>
</context>
<context>
    <name>PageOutput</name>
    <message>
        <source>yyyy年M月d日</source>
        <translation>MMMM d, yyyy</translation>
    </message>
    <message>
        <source>打印日期：%1</source>
        <translation>Printed: %1</translation>
    </message>
    <message>
        <source>第 %1 页，共 %2 页</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>无法开始输出页面：打印机或文件不能写入</source>
        <translation>Cannot start the output: the printer or the file cannot be written</translation>
    </message>
    <message>
        <source>PDF文件(*.pdf);;所有文件(*.*)</source>
        <translation>PDF files (*.pdf);;All files (*.*)</translation>
    </message>
    <message>
        <source>正在生成PDF…</source>
        <translation>Creating the PDF…</translation>
    </message>
    <message>
        <source>导出成功！</source>
        <translation>Export finished.</translation>
    </message>
    <message>
        <source>正在排版…</source>
        <translation>Laying out the pages…</translation>
    </message>
</context>
<context>
    <name>Photo</name>
    <message>
        <source>%1 不是一个普通文件，不能作为照片保存</source>
        <translation>%1 is not an ordinary file and cannot be saved as a photo</translation>
    </message>
    <message>
        <source>不能打开文件 %1：%2</source>
        <translation>Cannot open the file %1: %2</translation>
    </message>
    <message>
        <source>照片文件 %1 有 %2 MB，大于 %3 MB，不能保存</source>
        <translation>The photo file %1 is %2 MB, larger than %3 MB, and cannot be saved</translation>
    </message>
    <message>
        <source>读取文件 %1 时出错：%2</source>
        <translation>Error reading the file %1: %2</translation>
    </message>
</context>
<context>
    <name>QueryCommand</name>
    <message>
        <source>无法写出查询结果：%1</source>
        <translation>Cannot write the query result: %1</translation>
    </message>
    <message>
        <source>没有名称或编号为“%1”的部门</source>
        <translation>No department has the name or identifier &quot;%1&quot;</translation>
    </message>
    <message>
        <source>有 %1 个部门名为“%2”，请用部门编号指定其中一个：%3</source>
        <translation>%1 departments are called &quot;%2&quot;; name one of them by its identifier: %3</translation>
    </message>
    <message>
        <source>查询结果中没有列 %1</source>
        <translation>The query result has no column %1</translation>
    </message>
    <message>
        <source>查询失败：%1</source>
        <translation>Query failed: %1</translation>
    </message>
    <message>
        <source>查询失败：%1；要替换它，请加 --force</source>
        <translation>Query failed: %1; to replace it, add --force</translation>
    </message>
    <message>
        <source>已写出 %1 名员工到 %2</source>
        <translation>Wrote %1 employees to %2</translation>
    </message>
</context>
<context>
    <name>RecordId</name>
    <message>
        <source>无法生成新的记录号：连续 %1 次都与已有的记录号相同</source>
        <translation>Cannot make a new record ID: %1 attempts in a row matched existing ones</translation>
    </message>
</context>
<context>
    <name>RegisterWorkbook</name>
    <message>
        <source>照片文件夹 %1 已经存在，但不是文件夹</source>
        <translation>The photo folder %1 exists but is not a folder</translation>
    </message>
    <message>
        <source>无法创建照片文件夹 %1</source>
        <translation>Cannot create the photo folder %1</translation>
    </message>
    <message>
        <source>已导出 %1 名员工、%2 个部门、%3 名家庭成员、%4 条调转记录、%5 条考评记录、%6 条奖罚记录到 %7</source>
        <translation>Exported %1 employees, %2 departments, %3 family members, %4 transfers, %5 evaluations and %6 rewards and penalties to %7</translation>
    </message>
    <message>
        <source>，%1 张照片在 %2</source>
        <translation>, %1 photos in %2</translation>
    </message>
    <message>
        <source>。其中 %1 名员工的所在部门已不存在，导入时这些行会被拒绝，请先在员工管理中为他们指定部门</source>
        <translation>. The department of %1 of these employees no longer exists; the import will refuse those rows, so first give them a department in Employees</translation>
    </message>
</context>
<context>
    <name>RowSet</name>
    <message>
        <source>读取第 %1 行失败</source>
        <translation>Reading row %1 failed</translation>
    </message>
    <message>
        <source>记录集尚未打开</source>
        <translation>The record set is not open</translation>
    </message>
    <message>
        <source>记录集中没有列 %1</source>
        <translation>The record set has no column %1</translation>
    </message>
    <message>
        <source>当前没有记录</source>
        <translation>There is no current record</translation>
    </message>
</context>
<context>
    <name>RowStream</name>
    <message>
        <source>读取查询结果时与数据库的连接断开了，已读出 %1 行</source>
        <translation>The connection to the database was lost while reading the query result, after %1 rows</translation>
    </message>
</context>
<context>
    <name>SafeFile</name>
    <message>
        <source>无法写入文件“%1”：%2</source>
        <translation>Cannot write the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>链接指向的文件不存在</source>
        <translation>the link points to a file that does not exist</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>not an ordinary file</translation>
    </message>
    <message>
        <source>无法创建文件“%1”：%2</source>
        <translation>Cannot create the file &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>Schema</name>
    <message>
        <source>没有数据表 %1</source>
        <translation>There is no table %1</translation>
    </message>
    <message>
        <source>数据表 %1 中没有列 %2</source>
        <translation>Table %1 has no column %2</translation>
    </message>
    <message>
        <source>数据表 %1 没有主键</source>
        <translation>Table %1 has no primary key</translation>
    </message>
    <message>
        <source>数据库的结构版本为 %1，比本程序使用的版本 %2 旧，程序不能使用它。请先由管理员运行“tessaline-db upgrade”升级数据库（数据不会丢失）。</source>
        <translation>The database structure is version %1, older than the version %2 this program uses, so the program cannot use it. Ask the administrator to run &quot;tessaline-db upgrade&quot; first to upgrade the database (no data is lost).</translation>
    </message>
    <message>
        <source>数据库的结构版本为 %1，比本程序（版本 %2）新，程序不能使用它。请使用新版本的程序。</source>
        <translation>The database structure is version %1, newer than this program&apos;s (version %2), so the program cannot use it. Please use a newer version of the program.</translation>
    </message>
    <message>
        <source>数据库文件已损坏（database disk image is malformed）：%1</source>
        <translation>The database file is damaged (database disk image is malformed): %1</translation>
    </message>
    <message>
        <source>数据库中缺少数据表：%1</source>
        <translation>The database is missing tables: %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>数据库中没有人事数据表，无需升级；新数据库请用 init 创建</source>
        <translation>The database holds no personnel tables, so there is nothing to upgrade; create a new database with init</translation>
    </message>
    <message>
        <source>数据库的结构版本为 %1，比本程序（版本 %2）新，不能升级；请使用新版本的程序</source>
        <translation>The database structure is version %1, newer than this program&apos;s (version %2), and cannot be upgraded; please use a newer version of the program</translation>
    </message>
    <message>
        <source>数据库中已有数据表（%1），未做任何改动；要重建请加 --force</source>
        <translation>The database already has tables (%1); nothing was changed. To recreate them, add --force</translation>
    </message>
</context>
<context>
    <name>SetupTool</name>
    <message>
        <source>嵌入式数据库没有数据库用户，--desk-role 不起作用</source>
        <translation>The embedded database has no database users; --desk-role has no effect</translation>
    </message>
    <message>
        <source>服务器上没有用户“%1”；请数据库管理员先创建这个登录角色（CREATE ROLE … LOGIN PASSWORD …），再运行 init --desk-role %1</source>
        <translation>The server has no user &quot;%1&quot;; ask the database administrator to create this login role (CREATE ROLE … LOGIN PASSWORD …), then run init --desk-role %1</translation>
    </message>
    <message>
        <source>注意：用户“%1”不能创建数据库用户，没有为各台电脑创建登录用户。请数据库管理员创建一个登录角色，再运行 init --force --desk-role 角色名；在那之前各台电脑只能使用拥有数据表的用户登录，它能改写修改记录</source>
        <translation>Note: user &quot;%1&quot; may not create database users, so no login was created for the desks. Ask the database administrator to create a login role, then run init --force --desk-role ROLE; until then the desks can only log in as the owner of the tables, which can rewrite the change log</translation>
    </message>
    <message>
        <source>已创建各台电脑登录用的数据库用户 %1（还没有密码）：请数据库管理员为它设置密码（psql 中 \password %1），并把它写进各台电脑的 config.txt</source>
        <translation>Created the database user %1 for the desks to log in with (it has no password yet): ask the database administrator to set one (\password %1 in psql) and put it in each desk&apos;s config.txt</translation>
    </message>
    <message>
        <source>数据库用户 %1 可以读写人事数据，修改记录只能读取和添加</source>
        <translation>Database user %1 may read and write the personnel records; the change log it may only read and add to</translation>
    </message>
    <message>
        <source>已创建数据表和默认用户 Admin（%1）</source>
        <translation>Created the tables and the default user Admin (%1)</translation>
    </message>
    <message>
        <source>数据库的结构已是版本 %1，无需升级</source>
        <translation>The database structure is already at version %1; nothing to upgrade</translation>
    </message>
    <message>
        <source>数据库的结构已从版本 %1 升级到版本 %2，原有数据都已保留</source>
        <translation>The database structure was upgraded from version %1 to version %2; all existing data was kept</translation>
    </message>
    <message>
        <source>%1：共 %2 条</source>
        <translation>%1: %2 entries</translation>
    </message>
    <message>
        <source>%1：共 %2 条，最后一条的校验值 %3（记下它，日后可核对记录没有被整体改写）</source>
        <translation>%1: %2 entries; the last entry&apos;s hash is %3 (note it down: it lets you check later that the log was not rewritten as a whole)</translation>
    </message>
    <message>
        <source>示例数据：%1 个部门，%2 名员工，%3 位家庭成员，%4 条调转，%5 条考评，%6 条奖罚，%7 个用户</source>
        <translation>Sample data: %1 departments, %2 employees, %3 family members, %4 transfers, %5 evaluations, %6 rewards and penalties, %7 users</translation>
    </message>
    <message>
        <source>sqlite 或 postgresql（默认：tessaline.ini）</source>
        <translation>sqlite or postgresql (default: tessaline.ini)</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>name</translation>
    </message>
    <message>
        <source>服务器：主机，或 主机,端口（默认：config.txt）</source>
        <translation>server, host or host,port (default: config.txt)</translation>
    </message>
    <message>
        <source>服务器</source>
        <translation>server</translation>
    </message>
    <message>
        <source>数据库名，或 SQLite 文件（默认：config.txt）</source>
        <translation>database name, or the SQLite file (default: config.txt)</translation>
    </message>
    <message>
        <source>用户名（默认：config.txt）</source>
        <translation>user id (default: config.txt)</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>id</translation>
    </message>
    <message>
        <source>密码（在进程列表中人人可见；默认：%1，其次 config.txt）</source>
        <translation>password (visible in the process list; default: %1, then config.txt)</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>password</translation>
    </message>
    <message>
        <source>从标准输入的第一行读取密码</source>
        <translation>read the password from the first line of standard input</translation>
    </message>
    <message>
        <source>config.txt、tessaline.ini 和 SQLite 文件所在的文件夹（默认：见上文“文件”）</source>
        <translation>folder of config.txt, tessaline.ini and the SQLite file (default: see Files above)</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>folder</translation>
    </message>
    <message>
        <source>pg_dump 程序（默认：PATH 中的 pg_dump）</source>
        <translation>the pg_dump program (default: pg_dump on the PATH)</translation>
    </message>
    <message>
        <source>程序</source>
        <translation>program</translation>
    </message>
    <message>
        <source>pg_restore 程序（默认：PATH 中的 pg_restore）</source>
        <translation>the pg_restore program (default: pg_restore on the PATH)</translation>
    </message>
    <message>
        <source>move：目标的驱动（postgresql）</source>
        <translation>move: the target&apos;s driver (postgresql)</translation>
    </message>
    <message>
        <source>move：目标服务器，主机或 主机,端口</source>
        <translation>move: the target server, host or host,port</translation>
    </message>
    <message>
        <source>move：目标数据库</source>
        <translation>move: the target database</translation>
    </message>
    <message>
        <source>move：目标的用户名</source>
        <translation>move: the target&apos;s user id</translation>
    </message>
    <message>
        <source>move：目标的密码（在进程列表中可见）</source>
        <translation>move: the target&apos;s password (visible in the process list)</translation>
    </message>
    <message>
        <source>move：完成后让 config.txt 和 tessaline.ini 使用目标</source>
        <translation>move: afterwards write config.txt and tessaline.ini for the target</translation>
    </message>
    <message>
        <source>import：只检查文件，不写入任何内容</source>
        <translation>import: check the file, write nothing</translation>
    </message>
    <message>
        <source>在服务器上 init：各台电脑登录用的角色（默认：DATABASE_desk，登录用户能创建角色时由本工具创建）</source>
        <translation>init on a server: the login role the desks use (default: DATABASE_desk, created when the login may create roles)</translation>
    </message>
    <message>
        <source>import：创建文件中提到而还不存在的部门</source>
        <translation>import: create the departments the file names that do not exist</translation>
    </message>
    <message>
        <source>import：不是 UTF-8 的文本文件的编码（GB18030、Big5、Shift_JIS、Windows-1252 等）</source>
        <translation>import: the encoding of a text file that is not UTF-8 (GB18030, Big5, Shift_JIS, Windows-1252, ...)</translation>
    </message>
    <message>
        <source>export：把整个档案写成导入能读回的工作簿（.xlsx），照片放在它旁边的文件夹中</source>
        <translation>export: the whole register as a workbook (.xlsx) the import reads back, photos in a folder beside it</translation>
    </message>
    <message>
        <source>export：表头的语言，zh_CN 或 en（默认：zh_CN，导入和以往的文件都认得）</source>
        <translation>export: the language of the column headers, zh_CN or en (default: zh_CN, which the import and earlier files know)</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>language</translation>
    </message>
    <message>
        <source>move 需要 --to-driver postgresql</source>
        <translation>move needs --to-driver postgresql</translation>
    </message>
    <message>
        <source>move 需要 --%1</source>
        <translation>move needs --%1</translation>
    </message>
    <message>
        <source>%1（系统范围的文件；保存到 %2）</source>
        <translation>%1 (system-wide; saved to %2)</translation>
    </message>
    <message>
        <source>连接设置：%1</source>
        <translation>connection settings: %1</translation>
    </message>
    <message>
        <source>程序设置：%1</source>
        <translation>program settings:    %1</translation>
    </message>
    <message>
        <source>数据库文件夹：%1</source>
        <translation>database folder:     %1</translation>
    </message>
    <message>
        <source>  init [--force] [--desk-role 名称]
                    创建数据表和“Admin”账户；在服务器上还给各台电脑
                    登录用的角色授予权限
</source>
        <translation>  init [--force] [--desk-role NAME]
                    create the tables and the &quot;Admin&quot; account; on a
                    server give the desks&apos; login role its rights
</translation>
    </message>
    <message>
        <source>  upgrade           把旧版本建立的数据库升级到本版本，保留所有数据
</source>
        <translation>  upgrade           bring a database made by an earlier version up to
                    this one, keeping every row
</translation>
    </message>
    <message>
        <source>  demo              在已初始化的数据库中填入一个示例单位
</source>
        <translation>  demo              fill a sample organisation into an initialised database
</translation>
    </message>
    <message>
        <source>  export 文件 [--force] [--headers 语言]
                    把所有员工写入文件（.xls 或 .xlsx）：员工查询的十五列；
                    已有的文件只在加 --force 时替换，数据库和程序自己的
                    文件从不替换；表头默认是中文
  export --register 文件.xlsx [--force]
                    写出整个档案：按路径的部门、员工的每一项、家庭成员、
                    调转、考评、奖罚；照片放在旁边的“文件_照片”中；
                    import 能把它读回一个空数据库
</source>
        <translation>  export FILE [--force] [--headers LANGUAGE]
                    write every employee to FILE (.xls or .xlsx): the
                    fifteen columns of the employee query; an
                    existing FILE is replaced only with --force, and
                    never the database or the program&apos;s own files;
                    the headers are Chinese unless --headers en
  export --register FILE.xlsx [--force]
                    write the whole register: departments by path,
                    every employee field, family, transfers,
                    evaluations, rewards; photos in FILE_照片 beside
                    it; import reads it back into an empty database
</translation>
    </message>
    <message>
        <source>  backup 文件 [--force]
                    把数据库备份到文件
</source>
        <translation>  backup FILE [--force]
                    write a backup of the database to FILE
</translation>
    </message>
    <message>
        <source>  restore 文件 [--force]
                    用备份文件替换数据库中的数据；程序在本机运行时
                    除非加 --force，否则拒绝
</source>
        <translation>  restore FILE [--force]
                    replace the database&apos;s data by the backup FILE;
                    refused while the program runs here unless --force
</translation>
    </message>
    <message>
        <source>  move --to-driver postgresql --to-server 服务器 --to-database 数据库
       --to-user 用户名 [--to-password 密码] [--switch]
                    把嵌入式数据库复制到一个新初始化的 PostgreSQL 数据库
                    并加以比较；加 --switch 时再让 config.txt 和
                    tessaline.ini 使用该服务器（目标的密码取自
                    --to-password，否则取自下文所说的密码来源）
</source>
        <translation>  move --to-driver postgresql --to-server S --to-database D --to-user U
       [--to-password P] [--switch]
                    copy the embedded database into a freshly
                    initialised PostgreSQL database and compare it;
                    --switch then makes config.txt and tessaline.ini
                    name the server (the target&apos;s password is
                    --to-password, else the password sources below)
</translation>
    </message>
    <message>
        <source>  import 文件 [--dry-run] [--create-departments] [--encoding 名称]
                    在一个事务中添加文件（.xlsx、.xls 或 .csv）中的员工，
                    只在没有一行被拒绝时写入；--dry-run 只检查；加
                    --create-departments 时创建文件中提到而不存在的部门；
                    不是 UTF-8（或带字节顺序标记的 UTF-16）的文本文件
                    按 --encoding 所说的编码读取；中文或英文的表头都认得
</source>
        <translation>  import FILE [--dry-run] [--create-departments] [--encoding NAME]
                    add the employees of FILE (.xlsx, .xls or .csv) in
                    one transaction, only when no row is refused;
                    --dry-run only checks; departments the file names
                    that do not exist are created with
                    --create-departments; a text file that is not
                    UTF-8 (or UTF-16 with a byte order mark) is read
                    in the --encoding named; Chinese or English
                    headers are both recognised
</translation>
    </message>
    <message>
        <source>  paths             显示本程序读写的文件
</source>
        <translation>  paths             show the files this copy reads and writes
</translation>
    </message>
    <message>
        <source>%1 或 %2</source>
        <translation>%1 or %2</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>创建和填充 Tessaline 数据库。

命令：
%1
数据库密码取自 --password 或 --password-stdin（标准输入的第一行），
否则取自环境变量 %2，再否则取自 config.txt。--password 在进程列表中
本机的每个用户都能看到：请尽量使用其他方式。

文件：所在文件夹可写的副本把 config.txt、tessaline.ini 和 SQLite 文件放在
程序旁边。安装的副本把它们放在用户自己的文件夹中：config.txt 和
tessaline.ini 在 $XDG_CONFIG_HOME/tessaline（~/.config/tessaline），
SQLite 文件和它的每日副本在 $XDG_DATA_HOME/tessaline
（~/.local/share/tessaline）；用户没有的文件从 %3 读取。--dir 指定
另一个文件夹；“paths”显示正在使用的文件。本副本：
%4

语言：LC_ALL、LC_MESSAGES、LANG 中第一个设置了的变量为中文（zh_CN 等）时
使用中文，否则使用英文。

退出状态：成功为 0，命令失败为 1，用法错误（未知的选项或命令、缺少或多余的
参数）为 %5。</source>
        <translation>Creates and fills Tessaline databases.

Commands:
%1
The database password is taken from --password or --password-stdin (the
first line of standard input), else from the environment variable
%2, else from config.txt. --password is visible
to every local user in the process list: prefer the other ways.

Files: a copy whose folder is writable keeps config.txt, tessaline.ini
and the SQLite file beside the program. An installed copy keeps them in
the user&apos;s folders: config.txt and tessaline.ini in
$XDG_CONFIG_HOME/tessaline (~/.config/tessaline), the SQLite file and its
daily copies in $XDG_DATA_HOME/tessaline (~/.local/share/tessaline); a
file the user does not have is read from %3. --dir
names another folder; &quot;paths&quot; shows the files in use. This copy:
%4

Language: Chinese when the first of LC_ALL, LC_MESSAGES and LANG that is
set names a Chinese locale (zh_CN and the like), English otherwise.

Exit status: 0 on success, 1 when the command fails, %5 for a usage error
(unknown option or command, missing or extra argument).</translation>
    </message>
    <message>
        <source>未知的驱动 %1（可用 sqlite 或 postgresql）</source>
        <translation>unknown driver %1 (sqlite or postgresql)</translation>
    </message>
    <message>
        <source>tessaline-db：%1；见 --help</source>
        <translation>tessaline-db: %1; see --help</translation>
    </message>
    <message>
        <source>没有给出命令（%1）</source>
        <translation>no command given (%1)</translation>
    </message>
    <message>
        <source>未知的命令或参数不对：%1</source>
        <translation>unknown command or wrong arguments: %1</translation>
    </message>
    <message>
        <source>tessaline-db：%1</source>
        <translation>tessaline-db: %1</translation>
    </message>
    <message>
        <source>%1：程序 Tessaline 正在本机运行并打开着数据库；请先退出它，或加 --force</source>
        <translation>%1: Tessaline is running on this computer with the database open; quit it first, or add --force</translation>
    </message>
    <message>
        <source>程序版本 %1，数据结构版本 %2，写于 %3</source>
        <translation>program version %1, data structure version %2, written %3</translation>
    </message>
    <message>
        <source>备份失败：%1</source>
        <translation>Backup failed: %1</translation>
    </message>
    <message>
        <source>备份失败：%1；要替换它，请加 --force</source>
        <translation>Backup failed: %1; to replace it, add --force</translation>
    </message>
    <message>
        <source>已备份到 %1（%2）</source>
        <translation>Backed up to %1 (%2)</translation>
    </message>
    <message>
        <source>恢复失败</source>
        <translation>Restore failed</translation>
    </message>
    <message>
        <source>已从 %1 恢复（%2）</source>
        <translation>Restored from %1 (%2)</translation>
    </message>
    <message>
        <source>已删除数据库中本程序没有描述的对象（以前的恢复留下的）：%1</source>
        <translation>Removed objects from the database that this program does not describe (left by an earlier restore): %1</translation>
    </message>
    <message>
        <source>原数据库保留为 %1</source>
        <translation>The previous database was kept as %1</translation>
    </message>
    <message>
        <source>恢复失败：%1</source>
        <translation>Restore failed: %1</translation>
    </message>
    <message>
        <source>搬迁失败</source>
        <translation>Move failed</translation>
    </message>
    <message>
        <source>当前数据库不是嵌入式数据库（SQLite），没有可搬迁的文件</source>
        <translation>The current database is not the embedded database (SQLite); there is no file to move</translation>
    </message>
    <message>
        <source>%1：%2 行，校验和 %3 一致</source>
        <translation>%1: %2 rows, checksum %3 matches</translation>
    </message>
    <message>
        <source>已搬迁到 PostgreSQL 数据库 %1（%2）</source>
        <translation>Moved to the PostgreSQL database %1 (%2)</translation>
    </message>
    <message>
        <source>config.txt 和 tessaline.ini 已改为使用该服务器</source>
        <translation>config.txt and tessaline.ini now name that server</translation>
    </message>
    <message>
        <source>搬迁失败：%1</source>
        <translation>Move failed: %1</translation>
    </message>
    <message>
        <source>数据库中已有部门或员工数据，未填入示例数据</source>
        <translation>The database already holds departments or employees; no sample data was added</translation>
    </message>
    <message>
        <source>导出失败：完整档案是 Excel 工作簿，文件名应以 .xlsx 结尾：%1</source>
        <translation>Export failed: the whole register is an Excel workbook, so the file name must end in .xlsx: %1</translation>
    </message>
    <message>
        <source>照片文件夹 %1 已经存在</source>
        <translation>the photo folder %1 already exists</translation>
    </message>
    <message>
        <source>导出失败：%1</source>
        <translation>Export failed: %1</translation>
    </message>
    <message>
        <source>导出失败：%1；要替换它，请加 --force</source>
        <translation>Export failed: %1; to replace it, add --force</translation>
    </message>
    <message>
        <source>已导出 %1 名员工到 %2</source>
        <translation>Exported %1 employees to %2</translation>
    </message>
    <message>
        <source>要创建缺少的部门，请加 --create-departments：%1</source>
        <translation>To create the missing departments, add --create-departments: %1</translation>
    </message>
    <message>
        <source>导入失败：%1</source>
        <translation>Import failed: %1</translation>
    </message>
    <message>
        <source>可用的编码：%1</source>
        <translation>Encodings available: %1</translation>
    </message>
    <message>
        <source>未知的表头语言 %1（可用 %2）</source>
        <translation>unknown header language %1 (%2)</translation>
    </message>
    <message>
        <source>--password 和 --password-stdin 不能同时使用</source>
        <translation>--password and --password-stdin exclude each other</translation>
    </message>
    <message>
        <source>--password-stdin：无法读取标准输入</source>
        <translation>--password-stdin: standard input cannot be read</translation>
    </message>
    <message>
        <source>修改记录中已记下这次恢复</source>
        <translation>The change log records this restore</translation>
    </message>
    <message>
        <source>备份文件“%1”由较早的程序写成，没有记下修改记录，不能用作检查点</source>
        <translation>The backup file &quot;%1&quot; was written by an earlier program that did not note the change log; it cannot serve as a checkpoint</translation>
    </message>
    <message>
        <source>（共 %1 条，检查点 %2 个）</source>
        <translation>(%1 entries in all, %2 checkpoints)</translation>
    </message>
    <message>
        <source>已记下检查点：%1</source>
        <translation>Checkpoint noted: %1</translation>
    </message>
    <message>
        <source>没有记下检查点：%1</source>
        <translation>No checkpoint was noted: %1</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>file</translation>
    </message>
    <message>
        <source>verify-log：也用备份文件核对修改记录（可以多次给出）</source>
        <translation>verify-log: also check the log against the backup FILE (repeatable)</translation>
    </message>
    <message>
        <source>  verify-log [--against 文件]...
                    核对修改记录的校验链，指出第一条在程序之外被改动、
                    删除或添加的记录；还用本用户的检查点文件、每日副本
                    和备份文件中的检查点核对（从末尾截掉的记录由此
                    查出）；记录完整时记下一个检查点
</source>
        <translation>  verify-log [--against FILE]...
                    check the change log&apos;s chain of entry hashes; names
                    the first entry that was changed, removed or added
                    outside the program; checks the checkpoints of this
                    user&apos;s file, of the daily copies and of the backups
                    FILE (entries cut off the end show there), and adds
                    a checkpoint when the log is whole
</translation>
    </message>
    <message>
        <source>init：删除并重建已有的数据表；export、backup、query：替换已有的文件；restore、move：即使程序正在运行</source>
        <translation>init: drop and recreate existing tables; export, backup, query: replace an existing file; restore, move: even while the program runs</translation>
    </message>
    <message>
        <source>query：工号以 文本 开头</source>
        <translation>query: the badge number begins with TEXT</translation>
    </message>
    <message>
        <source>文本</source>
        <translation>text</translation>
    </message>
    <message>
        <source>query：姓名包含 文本</source>
        <translation>query: the name contains TEXT</translation>
    </message>
    <message>
        <source>query：文化程度包含 文本</source>
        <translation>query: the education level contains TEXT</translation>
    </message>
    <message>
        <source>query：性别，男 或 女</source>
        <translation>query: the sex, 男 or 女</translation>
    </message>
    <message>
        <source>性别</source>
        <translation>sex</translation>
    </message>
    <message>
        <source>query：状态，1 到 6 或它的名称</source>
        <translation>query: the state, 1 to 6 or its name</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>state</translation>
    </message>
    <message>
        <source>query：直接属于这个部门（它的编号，或只有一个部门用的名称）</source>
        <translation>query: filed directly under this department (its identifier, or a name only one department has)</translation>
    </message>
    <message>
        <source>部门</source>
        <translation>department</translation>
    </message>
    <message>
        <source>query：出生日期不早于 日期（yyyy-mm-dd）</source>
        <translation>query: born on or after DATE (yyyy-mm-dd)</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>date</translation>
    </message>
    <message>
        <source>query：出生日期不晚于 日期</source>
        <translation>query: born on or before DATE</translation>
    </message>
    <message>
        <source>query：到岗日期不早于 日期</source>
        <translation>query: hired on or after DATE</translation>
    </message>
    <message>
        <source>query：到岗日期不晚于 日期</source>
        <translation>query: hired on or before DATE</translation>
    </message>
    <message>
        <source>query：tsv（默认）或 csv</source>
        <translation>query: tsv (default) or csv</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>format</translation>
    </message>
    <message>
        <source>query：写入 文件 而不是标准输出</source>
        <translation>query: write to FILE instead of standard output</translation>
    </message>
    <message>
        <source>  query [--badge 文本] [--name 文本] [--culture 文本] [--sex 性别]
        [--state 状态] [--department 部门] [--born-from 日期]
        [--born-to 日期] [--hired-from 日期] [--hired-to 日期]
        [--format tsv|csv] [--output 文件 [--force]]
                    按员工查询窗口的条件查询员工并写出它的各列：
                    先是表头一行，然后每个员工一行，按工号排序，
                    每个值和窗口显示的一样；边读边写；tsv 把 \、
                    制表符和换行写成 \\ \t \n \r，csv 按 RFC 4180
                    加引号
</source>
        <translation>  query [--badge T] [--name T] [--culture T] [--sex S] [--state N]
        [--department D] [--born-from DATE] [--born-to DATE]
        [--hired-from DATE] [--hired-to DATE] [--format tsv|csv]
        [--output FILE [--force]]
                    run the employee query with the query window&apos;s
                    criteria and write its columns: a header row, then
                    one row per employee ordered by badge number, each
                    value as the window shows it; rows are written as
                    they are read; tsv escapes \ tab and line breaks
                    as \\ \t \n \r, csv quotes as RFC 4180
</translation>
    </message>
</context>
<context>
    <name>SheetCell</name>
    <message>
        <source>第 %1 行“%2”列的文本有 %3 个字符，超过了电子表格单元格最多 %4 个字符的限制，无法导出</source>
        <translation>The text in row %1, column &quot;%2&quot; has %3 characters, more than the %4 a spreadsheet cell can hold; it cannot be exported</translation>
    </message>
</context>
<context>
    <name>SheetParse</name>
    <message>
        <source>无法读取文件 %1：%2</source>
        <translation>Cannot read the file %1: %2</translation>
    </message>
    <message>
        <source>这不是电子表格文件（只能导入 .xlsx、.xls 或 .csv 文件）</source>
        <translation>This is not a spreadsheet file (only .xlsx, .xls or .csv files can be imported)</translation>
    </message>
    <message>
        <source>工作簿已损坏：文件不完整或内容有误，不能作为 Excel 工作簿（.xlsx）读取</source>
        <translation>The workbook is damaged: the file is incomplete or wrong and cannot be read as an Excel workbook (.xlsx)</translation>
    </message>
    <message>
        <source>工作簿使用了本程序不支持的压缩方式，请在电子表格程序中另存后再导入</source>
        <translation>The workbook uses a compression method this program does not support; save it again in your spreadsheet program, then import it</translation>
    </message>
    <message>
        <source>不能读取分卷压缩的文件</source>
        <translation>Files compressed in several volumes cannot be read</translation>
    </message>
    <message>
        <source>内存不足</source>
        <translation>out of memory</translation>
    </message>
    <message>
        <source>读取文件时出错</source>
        <translation>error reading the file</translation>
    </message>
    <message>
        <source>工作簿已损坏</source>
        <translation>the workbook is damaged</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>文件不存在或不能打开</source>
        <translation>the file does not exist or cannot be opened</translation>
    </message>
    <message>
        <source>工作簿中文字的编码无法识别</source>
        <translation>the encoding of the workbook&apos;s text is not recognised</translation>
    </message>
    <message>
        <source>工作簿严重损坏，为安全起见不读取它</source>
        <translation>the workbook is badly damaged and, to be safe, is not read</translation>
    </message>
    <message>
        <source>工作簿已损坏或不完整，不能作为 Excel 97-2003 工作簿（.xls）读取</source>
        <translation>The workbook is damaged or incomplete and cannot be read as an Excel 97-2003 workbook (.xls)</translation>
    </message>
    <message>
        <source>%1（FreeXL 错误 %2）</source>
        <translation>%1 (FreeXL error %2)</translation>
    </message>
    <message>
        <source>工作簿已加密或设置了打开密码，请先在电子表格程序中取消密码，另存后再导入</source>
        <translation>The workbook is encrypted or has an opening password; remove the password in your spreadsheet program and save it again, then import it</translation>
    </message>
    <message>
        <source>文件太大：%1 行 × %2 列，超过导入的上限（%3 个单元格）</source>
        <translation>The file is too large: %1 rows × %2 columns, more than the import takes (%3 cells)</translation>
    </message>
    <message>
        <source>工作表超出了 %1 行、%2 列的范围</source>
        <translation>The worksheet goes beyond %1 rows and %2 columns</translation>
    </message>
    <message>
        <source>工作簿缺少 %1</source>
        <translation>the workbook lacks %1</translation>
    </message>
    <message>
        <source>工作簿的 %1 过大</source>
        <translation>the workbook&apos;s %1 is too large</translation>
    </message>
    <message>
        <source>文件太大：一个单元格的文字超过 %1 个字符，超过导入的上限</source>
        <translation>The file is too large: a cell holds more than %1 characters, more than the import takes</translation>
    </message>
    <message>
        <source>工作簿的 %1 已损坏（%2）</source>
        <translation>the workbook&apos;s %1 is damaged (%2)</translation>
    </message>
    <message>
        <source>工作簿里没有工作表</source>
        <translation>The workbook has no worksheet</translation>
    </message>
    <message>
        <source>工作簿里没有工作表“%1”</source>
        <translation>The workbook has no worksheet &quot;%1&quot;</translation>
    </message>
    <message>
        <source>找不到第一个工作表</source>
        <translation>the first worksheet was not found</translation>
    </message>
    <message>
        <source>文件太大：工作簿中的文字超过导入的上限（%1 MB）</source>
        <translation>The file is too large: the text in the workbook is more than the import takes (%1 MB)</translation>
    </message>
    <message>
        <source>工作表超过 %1 行</source>
        <translation>the worksheet has more than %1 rows</translation>
    </message>
    <message>
        <source>单元格位置“%1”无效</source>
        <translation>invalid cell position &quot;%1&quot;</translation>
    </message>
    <message>
        <source>共享字符串表已损坏</source>
        <translation>the shared string table is damaged</translation>
    </message>
    <message>
        <source>单元格 %1%2 的数值无效</source>
        <translation>the value of cell %1%2 is invalid</translation>
    </message>
    <message>
        <source>含有不成对的代理码（U+%1），这不是有效的文字，文件可能已损坏；请在电子表格程序中改正后另存再导入</source>
        <translation> holds an unpaired surrogate (U+%1), which is not valid text; the file may be damaged. Correct it in your spreadsheet program, save it again and import it</translation>
    </message>
    <message>
        <source>工作表的名称</source>
        <translation>The worksheet&apos;s name</translation>
    </message>
    <message>
        <source>单元格 %1%2 的文字</source>
        <translation>The text of cell %1%2</translation>
    </message>
    <message>
        <source>工作簿中的文字</source>
        <translation>The text in the workbook</translation>
    </message>
    <message>
        <source>工作表已损坏</source>
        <translation>the worksheet is damaged</translation>
    </message>
    <message>
        <source>单元格 %1%2 无法读取：%3</source>
        <translation>cell %1%2 cannot be read: %3</translation>
    </message>
    <message>
        <source>有 %1 个无法识别的字符</source>
        <translation>%1 characters are not recognised</translation>
    </message>
    <message>
        <source>%1 个汉字中有 %2 个是少见字</source>
        <translation>%2 of %1 Chinese characters are rare ones</translation>
    </message>
    <message>
        <source>请选择文件的编码：命令行用 --encoding（如 --encoding GB18030），导入窗口里在“编码”中选择；或在电子表格程序中把文件另存为 UTF-8 编码的 CSV</source>
        <translation>Choose the encoding of the file: --encoding on the command line (such as --encoding GB18030), &quot;Encoding&quot; in the import window; or save the file as UTF-8 CSV in your spreadsheet program</translation>
    </message>
    <message>
        <source>文件太大：超过导入的上限（%1 MB）</source>
        <translation>The file is too large: more than the import takes (%1 MB)</translation>
    </message>
    <message>
        <source>本机不能解读“%1”编码</source>
        <translation>This computer cannot decode the &quot;%1&quot; encoding</translation>
    </message>
    <message>
        <source>文件 %1 不是 UTF-8 编码的文本。%2</source>
        <translation>The file %1 is not UTF-8 text. %2</translation>
    </message>
    <message>
        <source>文件中有不是 %1 编码的字节。%2</source>
        <translation>The file holds bytes that are not %1. %2</translation>
    </message>
    <message>
        <source>按“%1”编码读出的文字不像正常的文字（%2），文件大概是别的编码。%3</source>
        <translation>Read as &quot;%1&quot;, the text does not look like ordinary text (%2); the file probably has another encoding. %3</translation>
    </message>
    <message>
        <source>第 %1 行的引号没有结束</source>
        <translation>The quote in line %1 is not closed</translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation>the file does not exist</translation>
    </message>
    <message>
        <source>这不是一个普通文件</source>
        <translation>this is not an ordinary file</translation>
    </message>
    <message>
        <source>文件太大：单元格中的文字超过导入的上限（%1 MB）</source>
        <translation>The file is too large: the text in the cells is more than the import takes (%1 MB)</translation>
    </message>
    <message>
        <source>文件太大：合并单元格超过导入的上限（%1 个单元格）</source>
        <translation>The file is too large: merged cells are more than the import takes (%1 cells)</translation>
    </message>
</context>
<context>
    <name>SheetReader</name>
    <message>
        <source>这个文件无法读取（读取程序异常退出）</source>
        <translation>This file cannot be read (the reader ended abnormally)</translation>
    </message>
    <message>
        <source>找不到读取电子表格的程序 %1</source>
        <translation>The spreadsheet reader program %1 was not found</translation>
    </message>
    <message>
        <source>不能启动读取电子表格的程序 %1：%2</source>
        <translation>Cannot start the spreadsheet reader program %1: %2</translation>
    </message>
    <message>
        <source>读取已取消</source>
        <translation>Reading was cancelled</translation>
    </message>
</context>
<context>
    <name>SheetWire</name>
    <message>
        <source>这个文件无法读取（读取程序送回的数据不完整）</source>
        <translation>This file cannot be read (the reader sent back incomplete data)</translation>
    </message>
</context>
<context>
    <name>SqlDate</name>
    <message>
        <source>从字符串转换日期时失败：“%1”不是有效的日期</source>
        <translation>Converting a text to a date failed: &quot;%1&quot; is not a valid date</translation>
    </message>
</context>
<context>
    <name>Statistics</name>
    <message>
        <source>各部门人数</source>
        <translation>Headcount by department</translation>
    </message>
    <message>
        <source>部门</source>
        <translation>Department</translation>
    </message>
    <message>
        <source>人数</source>
        <translation>Employees</translation>
    </message>
    <message>
        <source>按状态统计人数</source>
        <translation>Headcount by status</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>按性别统计人数</source>
        <translation>Headcount by sex</translation>
    </message>
    <message>
        <source>性别</source>
        <translation>Sex</translation>
    </message>
    <message>
        <source>按文化程度统计人数</source>
        <translation>Headcount by education</translation>
    </message>
    <message>
        <source>文化程度</source>
        <translation>Education</translation>
    </message>
    <message>
        <source>按年龄段统计人数</source>
        <translation>Headcount by age</translation>
    </message>
    <message>
        <source>年龄段</source>
        <translation>Age</translation>
    </message>
    <message>
        <source>按工龄统计人数</source>
        <translation>Headcount by length of service</translation>
    </message>
    <message>
        <source>工龄</source>
        <translation>Length of service</translation>
    </message>
    <message>
        <source>各部门基本工资</source>
        <translation>Base salary by department</translation>
    </message>
    <message>
        <source>平均工资</source>
        <translation>Average salary</translation>
    </message>
    <message>
        <source>最低工资</source>
        <translation>Lowest salary</translation>
    </message>
    <message>
        <source>工资中位数</source>
        <translation>Median salary</translation>
    </message>
    <message>
        <source>最高工资</source>
        <translation>Highest salary</translation>
    </message>
    <message>
        <source>每月人事变动</source>
        <translation>Personnel events by month</translation>
    </message>
    <message>
        <source>月份</source>
        <translation>Month</translation>
    </message>
    <message>
        <source>部门调转</source>
        <translation>Transfers</translation>
    </message>
    <message>
        <source>员工考评</source>
        <translation>Evaluations</translation>
    </message>
    <message>
        <source>员工奖罚</source>
        <translation>Rewards and penalties</translation>
    </message>
    <message>
        <source>各部门平均考评分数</source>
        <translation>Average evaluation score by department</translation>
    </message>
    <message>
        <source>考评次数</source>
        <translation>Evaluations</translation>
    </message>
    <message>
        <source>平均分数</source>
        <translation>Average score</translation>
    </message>
    <message>
        <source>25岁以下</source>
        <translation>Under 25</translation>
    </message>
    <message>
        <source>25～34岁</source>
        <translation>25–34</translation>
    </message>
    <message>
        <source>35～44岁</source>
        <translation>35–44</translation>
    </message>
    <message>
        <source>45～54岁</source>
        <translation>45–54</translation>
    </message>
    <message>
        <source>55岁及以上</source>
        <translation>55 and over</translation>
    </message>
    <message>
        <source>不满1年</source>
        <translation>Under 1 year</translation>
    </message>
    <message>
        <source>1～4年</source>
        <translation>1–4 years</translation>
    </message>
    <message>
        <source>5～9年</source>
        <translation>5–9 years</translation>
    </message>
    <message>
        <source>10～19年</source>
        <translation>10–19 years</translation>
    </message>
    <message>
        <source>20～29年</source>
        <translation>20–29 years</translation>
    </message>
    <message>
        <source>30年及以上</source>
        <translation>30 years and over</translation>
    </message>
    <message>
        <source>日期未知</source>
        <translation>Date unknown</translation>
    </message>
    <message>
        <source>未填写</source>
        <translation>Not given</translation>
    </message>
    <message>
        <source>%1月</source>
        <translation>Month %1</translation>
    </message>
</context>
<context>
    <name>TableRecord</name>
    <message>
        <source>数据表 %1 的记录缺少主键 %2</source>
        <translation>A record of table %1 lacks its key %2</translation>
    </message>
    <message>
        <source>新记录没有任何字段值</source>
        <translation>The new record has no field values</translation>
    </message>
    <message>
        <source>只能在事务中锁定记录</source>
        <translation>A record can only be locked inside a transaction</translation>
    </message>
</context>
<context>
    <name>UpdatableRowSet</name>
    <message>
        <source>记录集尚未打开</source>
        <translation>The record set is not open</translation>
    </message>
    <message>
        <source>当前没有记录</source>
        <translation>There is no current record</translation>
    </message>
</context>
<context>
    <name>Users</name>
    <message>
        <source>所选使用人已不存在（可能已被其他用户删除），没有保存；请重新选择员工</source>
        <translation>The chosen employee no longer exists (another user may have deleted them); nothing was saved. Please choose the employee again</translation>
    </message>
</context>
<context>
    <name>tess::ConfigFile</name>
    <message>
        <source>无法读取 %1：%2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>文件大于 %1 字节，不是连接设置文件</source>
        <translation>the file is larger than %1 bytes and is no connection settings file</translation>
    </message>
    <message>
        <source>读取 %1 失败：输入超出文件尾（只有 %2 行，需要 4 行）</source>
        <translation>Reading %1 failed: input past end of file (only %2 lines, 4 needed)</translation>
    </message>
    <message>
        <source>无法写入 %1：连接设置共 %2 字节，超过了 %3 字节的上限</source>
        <translation>Cannot write %1: the connection settings take %2 bytes, more than the limit of %3 bytes</translation>
    </message>
</context>
<context>
    <name>tess::DateBox</name>
    <message>
        <source>填写%1</source>
        <translation>Fill in %1</translation>
    </message>
</context>
<context>
    <name>tess::DepTree</name>
    <message>
        <source>部门信息</source>
        <translation>All departments</translation>
    </message>
    <message>
        <source>部门树尚未建立</source>
        <translation>The department tree has not been built.</translation>
    </message>
    <message>
        <source>树中没有节点 %1</source>
        <translation>The tree has no node %1.</translation>
    </message>
    <message>
        <source>关键字 %1 在树中已经存在</source>
        <translation>The key %1 is already in the tree.</translation>
    </message>
</context>
<context>
    <name>tess::EditConflict</name>
    <message>
        <source>该记录已被其他用户修改，您的修改还没有保存。</source>
        <translation>Another user has changed this record; your changes are not saved yet.</translation>
    </message>
    <message>
        <source>是否重新读取该记录？选“是”将显示其他用户保存的内容，您改过而其他用户没有改动的项目保留您的输入，核对后请再按“确 定”保存；选“否”放弃您的修改。</source>
        <translation>Read the record again? “Yes” shows what the other user saved, keeping your input in the items you changed and they did not; check it and press “OK” again to save. “No” discards your changes.</translation>
    </message>
    <message>
        <source>该记录已被其他用户修改，没有删除。</source>
        <translation>Another user has changed this record; it was not deleted.</translation>
    </message>
    <message>
        <source>请核对后再决定是否删除。</source>
        <translation>Please check it before you decide whether to delete it.</translation>
    </message>
    <message>
        <source>该记录已被其他用户删除，不能重新读取。</source>
        <translation>Another user has deleted this record; it cannot be read again.</translation>
    </message>
</context>
<context>
    <name>tess::EmpDetail</name>
    <message>
        <source>详细信息面板缺少控件 %1</source>
        <translation>The details panel has no control %1.</translation>
    </message>
    <message>
        <source>查看修改记录</source>
        <translation>View change log</translation>
    </message>
    <message>
        <source>照片不能显示：%1</source>
        <translation>The photo cannot be shown: %1</translation>
    </message>
    <message>
        <source>设置照片</source>
        <translation>Set photo</translation>
    </message>
    <message>
        <source>BMP文件(*.bmp);;JPEG文件(*.jpg);;GIF文件(*.gif)</source>
        <translation>BMP files (*.bmp);;JPEG files (*.jpg);;GIF files (*.gif)</translation>
    </message>
    <message>
        <source>%1 不能作为照片：%2</source>
        <translation>%1 cannot be used as a photo: %2</translation>
    </message>
    <message>
        <source>%1无内容或不存在!</source>
        <translation>%1 is empty or does not exist!</translation>
    </message>
    <message>
        <source>%1 不能作为图片显示：%2</source>
        <translation>%1 cannot be shown as a picture: %2</translation>
    </message>
</context>
<context>
    <name>tess::EmpImport</name>
    <message>
        <source>取 消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>导入员工</source>
        <translation>Import employees</translation>
    </message>
    <message>
        <source>正在读取文件...</source>
        <translation>Reading the file...</translation>
    </message>
    <message>
        <source>电子表格 (*.xlsx *.xls *.csv);;所有文件 (*)</source>
        <translation>Spreadsheets (*.xlsx *.xls *.csv);;All files (*)</translation>
    </message>
    <message>
        <source>正在检查...</source>
        <translation>Checking...</translation>
    </message>
    <message>
        <source>文件中有 %1 个部门不存在：%2。
要创建这些部门吗？</source>
        <translation>Departments named in the file that do not exist (%1): %2.
Do you want to create them?</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>正在导入...</source>
        <translation>Importing...</translation>
    </message>
</context>
<context>
    <name>tess::EmpListModel</name>
    <message>
        <source>工号</source>
        <translation>Staff No.</translation>
    </message>
    <message>
        <source>姓名</source>
        <translation>Name</translation>
    </message>
</context>
<context>
    <name>tess::EmpRegisterExport</name>
    <message>
        <source>完整档案是 Excel 工作簿，文件名应以 .xlsx 结尾</source>
        <translation>The complete records are an Excel workbook; the file name should end in .xlsx.</translation>
    </message>
    <message>
        <source>照片文件夹 %1 已经存在，但不是文件夹</source>
        <translation>The photo folder %1 exists but is not a folder.</translation>
    </message>
    <message>
        <source>导出完整档案</source>
        <translation>Export complete records</translation>
    </message>
    <message>
        <source>Excel 工作簿 (*.xlsx)</source>
        <translation>Excel workbook (*.xlsx)</translation>
    </message>
    <message>
        <source>照片文件夹 %1 已经存在，其中同名的照片将被替换，要继续吗？</source>
        <translation>The photo folder %1 already exists; photos of the same name in it will be replaced. Do you want to continue?</translation>
    </message>
    <message>
        <source>正在导出完整档案…</source>
        <translation>Exporting complete records…</translation>
    </message>
</context>
<context>
    <name>tess::EventEditor</name>
    <message>
        <source>没有可修改的记录</source>
        <translation>There is no record to edit.</translation>
    </message>
</context>
<context>
    <name>tess::EventListWindow</name>
    <message>
        <source>窗体 %1 中没有控件 %2</source>
        <translation>Form %1 has no control %2.</translation>
    </message>
    <message>
        <source>没有可修改的记录</source>
        <translation>There is no record to edit.</translation>
    </message>
    <message>
        <source>没有可删除的记录</source>
        <translation>There is no record to delete.</translation>
    </message>
    <message>
        <source>确实要删除当前记录吗？</source>
        <translation>Do you want to delete this record?</translation>
    </message>
    <message>
        <source>调转日期</source>
        <translation>Transfer date</translation>
    </message>
    <message>
        <source>员工工号</source>
        <translation>Staff No.</translation>
    </message>
    <message>
        <source>员工姓名</source>
        <translation>Employee name</translation>
    </message>
    <message>
        <source>原部门名称</source>
        <translation>Previous department</translation>
    </message>
    <message>
        <source>新部门名称</source>
        <translation>New department</translation>
    </message>
    <message>
        <source>新职位</source>
        <translation>New job title</translation>
    </message>
    <message>
        <source>调转原因</source>
        <translation>Reason for transfer</translation>
    </message>
    <message>
        <source>被考评人工号</source>
        <translation>Staff No.</translation>
    </message>
    <message>
        <source>被考评人姓名</source>
        <translation>Employee name</translation>
    </message>
    <message>
        <source>考评日期</source>
        <translation>Evaluation date</translation>
    </message>
    <message>
        <source>考评主题</source>
        <translation>Subject</translation>
    </message>
    <message>
        <source>总体评价</source>
        <translation>Overall assessment</translation>
    </message>
    <message>
        <source>考评分数</source>
        <translation>Score</translation>
    </message>
    <message>
        <source>考评人</source>
        <translation>Evaluated by</translation>
    </message>
    <message>
        <source>奖罚日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>奖罚类型</source>
        <translation>Reward/penalty</translation>
    </message>
    <message>
        <source>奖罚原因</source>
        <translation>Reason</translation>
    </message>
    <message>
        <source>详细说明</source>
        <translation>Details</translation>
    </message>
</context>
<context>
    <name>tess::ExportTarget</name>
    <message>
        <source>“%1”是指向不存在的文件的链接，不能用作导出文件</source>
        <translation>“%1” is a link to a file that does not exist and cannot be used as an export file.</translation>
    </message>
    <message>
        <source>“%1”是本程序正在使用的文件（%2），不能用作导出文件</source>
        <translation>“%1” is a file this program is using (%2) and cannot be used as an export file.</translation>
    </message>
    <message>
        <source>“%1”不是普通文件，不能用作导出文件</source>
        <translation>“%1” is not a regular file and cannot be used as an export file.</translation>
    </message>
    <message>
        <source>文件“%1”已经存在</source>
        <translation>The file “%1” already exists</translation>
    </message>
</context>
<context>
    <name>tess::FieldTable</name>
    <message>
        <source>%1“%2”不是数字，请重新输入</source>
        <translation>%1 “%2” is not a number; please enter it again.</translation>
    </message>
    <message>
        <source>控件 %1 不能显示列 %2</source>
        <translation>Control %1 cannot show column %2.</translation>
    </message>
</context>
<context>
    <name>tess::FileLocations</name>
    <message>
        <source>无法创建文件夹 %1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
    <message>
        <source>%1（系统设置；保存时写入 %2）</source>
        <translation>%1 (system settings; saved to %2)</translation>
    </message>
    <message>
        <source>连接设置：%1</source>
        <translation>Connection settings: %1</translation>
    </message>
    <message>
        <source>程序设置：%1</source>
        <translation>Program settings: %1</translation>
    </message>
    <message>
        <source>数据库文件夹：%1</source>
        <translation>Database folder: %1</translation>
    </message>
</context>
<context>
    <name>tess::FrmAbout</name>
    <message>
        <source>版本：%1</source>
        <translation>Version: %1</translation>
    </message>
    <message>
        <source>数据库：%1</source>
        <translation>Database: %1</translation>
    </message>
    <message>
        <source>未连接</source>
        <translation>not connected</translation>
    </message>
    <message>
        <source>数据结构版本：%1</source>
        <translation>Database structure version: %1</translation>
    </message>
    <message>
        <source>Qt 版本：%1（编译时 %2）</source>
        <translation>Qt version: %1 (built with %2)</translation>
    </message>
    <message>
        <source>SQLite 文件 %1</source>
        <translation>SQLite file %1</translation>
    </message>
    <message>
        <source>PostgreSQL 服务器 %1，数据库 %2</source>
        <translation>PostgreSQL server %1, database %2</translation>
    </message>
</context>
<context>
    <name>tess::FrmBackup</name>
    <message>
        <source>备份文件 (*.bak);;所有文件 (*)</source>
        <translation>Backup files (*.bak);;All files (*)</translation>
    </message>
    <message>
        <source>当前数据库：%1</source>
        <translation>Current database: %1</translation>
    </message>
    <message>
        <source>当前数据库：服务器 %1 上的 %2</source>
        <translation>Current database: %2 on server %1</translation>
    </message>
    <message>
        <source>备份数据库</source>
        <translation>Back up database</translation>
    </message>
    <message>
        <source>数据库已备份到“%1”</source>
        <translation>The database was backed up to “%1”.</translation>
    </message>
    <message>
        <source>从备份恢复数据库</source>
        <translation>Restore database from backup</translation>
    </message>
    <message>
        <source>恢复将用备份“%1”（写于 %2）中的数据替换当前数据库中的全部数据，当前的数据不再保留在数据库中。恢复后所有窗口都将关闭，需要重新登录。确实要恢复吗？</source>
        <translation>The restore replaces all data in the current database with the data in the backup “%1” (written %2); the current data will no longer be kept in the database. All windows close after the restore and you log in again. Do you want to restore?</translation>
    </message>
    <message>
        <source>数据已从备份恢复，原数据库保留为“%1”。请重新登录。</source>
        <translation>The data was restored from the backup; the previous database is kept as “%1”. Please log in again.</translation>
    </message>
    <message>
        <source>数据已从备份恢复。请重新登录。</source>
        <translation>The data was restored from the backup. Please log in again.</translation>
    </message>
    <message>
        <source>%1
已删除数据库中本程序没有描述的对象：%2</source>
        <translation>%1
Objects in the database that this program does not know were removed: %2</translation>
    </message>
    <message>
        <source>、</source>
        <comment>between the items of a list</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>数据库已备份到“%1”（%2）</source>
        <translation>The database was backed up to “%1” (%2).</translation>
    </message>
</context>
<context>
    <name>tess::FrmChangeLog</name>
    <message>
        <source>部门</source>
        <translation>Departments</translation>
    </message>
    <message>
        <source>员工</source>
        <translation>Employees</translation>
    </message>
    <message>
        <source>家庭成员</source>
        <translation>Family members</translation>
    </message>
    <message>
        <source>部门调转</source>
        <translation>Transfers</translation>
    </message>
    <message>
        <source>员工考评</source>
        <translation>Evaluations</translation>
    </message>
    <message>
        <source>员工奖罚</source>
        <translation>Rewards and penalties</translation>
    </message>
    <message>
        <source>系统用户</source>
        <translation>User accounts</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>用户</source>
        <translation>User</translation>
    </message>
    <message>
        <source>数据表</source>
        <translation>Table</translation>
    </message>
    <message>
        <source>记录</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>工号</source>
        <translation>Staff No.</translation>
    </message>
    <message>
        <source>姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>字段</source>
        <translation>Field</translation>
    </message>
    <message>
        <source>原值</source>
        <translation>Old value</translation>
    </message>
    <message>
        <source>新值</source>
        <translation>New value</translation>
    </message>
    <message>
        <source>（全部）</source>
        <translation>(all)</translation>
    </message>
    <message>
        <source>起始日期不能晚于截止日期</source>
        <translation>The start date cannot be later than the end date.</translation>
    </message>
    <message>
        <source>只列出最新的 %1 条，请缩小查询范围</source>
        <translation>Only the latest %1 entries are listed; please narrow the search.</translation>
    </message>
    <message>
        <source>共 %1 条</source>
        <translation>Entries: %1</translation>
    </message>
    <message>
        <source>没有可导出的修改记录</source>
        <translation>There are no change log entries to export.</translation>
    </message>
    <message>
        <source>导出修改记录</source>
        <translation>Export change log</translation>
    </message>
    <message>
        <source>Excel 97-2003 工作簿 (*.xls);;Excel 工作簿 (*.xlsx)</source>
        <translation>Excel 97-2003 workbook (*.xls);;Excel workbook (*.xlsx)</translation>
    </message>
    <message>
        <source>已导出 %1 条修改记录</source>
        <translation>Change log entries exported: %1.</translation>
    </message>
    <message>
        <source>共 %1 条，每一条都与校验链相符；与 %2 个检查点相符</source>
        <translation>Entries: %1; every one matches the check chain; matches %2 checkpoints</translation>
    </message>
    <message>
        <source>%1（另有 %2 条提示，见说明）</source>
        <translation>%1 (%2 more notes, see the tool tip)</translation>
    </message>
</context>
<context>
    <name>tess::FrmDepEdit</name>
    <message>
        <source>没有选中的部门</source>
        <translation>No department is selected.</translation>
    </message>
    <message>
        <source>请输入部门名称</source>
        <translation>Please enter the department name.</translation>
    </message>
    <message>
        <source>%1 已经存在</source>
        <translation>%1 already exists.</translation>
    </message>
    <message>
        <source>上级部门已被其他用户删除，没有添加。请刷新部门列表。</source>
        <translation>The parent department was deleted by another user; nothing was added. Please refresh the department list.</translation>
    </message>
</context>
<context>
    <name>tess::FrmDepMan</name>
    <message>
        <source>当前项中还含有下一级数据，不能删除</source>
        <translation>This item has sub-items and cannot be deleted.</translation>
    </message>
    <message>
        <source>当前部门已在员工表中使用，不能删除</source>
        <translation>This department has employees and cannot be deleted.</translation>
    </message>
    <message>
        <source>此项不能修改</source>
        <translation>This item cannot be edited.</translation>
    </message>
    <message>
        <source>此项不能删除</source>
        <translation>This item cannot be deleted.</translation>
    </message>
    <message>
        <source>确实要删除当前项吗？</source>
        <translation>Do you want to delete this item?</translation>
    </message>
</context>
<context>
    <name>tess::FrmDepTransEdit</name>
    <message>
        <source>请选择员工</source>
        <translation>Please choose an employee.</translation>
    </message>
    <message>
        <source>请选择调往部门</source>
        <translation>Please choose the new department.</translation>
    </message>
    <message>
        <source>调往部门与所在部门相同，请重新设置</source>
        <translation>The new department is the current one; please choose another.</translation>
    </message>
</context>
<context>
    <name>tess::FrmEmpEdit</name>
    <message>
        <source>请选择要修改的员工</source>
        <translation>Please choose the employee to edit.</translation>
    </message>
    <message>
        <source>该员工的记录已不存在（可能已被其他用户删除）</source>
        <translation>The employee’s record no longer exists (another user may have deleted it).</translation>
    </message>
    <message>
        <source>请输入工号</source>
        <translation>Please enter the Staff No.</translation>
    </message>
    <message>
        <source>请输入姓名</source>
        <translation>Please enter the name.</translation>
    </message>
    <message>
        <source>工号 %1 已经存在</source>
        <translation>Staff No. %1 already exists.</translation>
    </message>
</context>
<context>
    <name>tess::FrmEmpMan</name>
    <message>
        <source>刷 新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>请选择所属部门</source>
        <translation>Please choose the department.</translation>
    </message>
    <message>
        <source>没有可修改的记录</source>
        <translation>There is no record to edit.</translation>
    </message>
    <message>
        <source>请选择要修改的员工</source>
        <translation>Please choose the employee to edit.</translation>
    </message>
    <message>
        <source>没有可删除的记录</source>
        <translation>There is no record to delete.</translation>
    </message>
    <message>
        <source>请选择要删除的员工</source>
        <translation>Please choose the employee to delete.</translation>
    </message>
    <message>
        <source>确实要删除员工 %1 的信息吗？</source>
        <translation>Do you want to delete employee %1?</translation>
    </message>
    <message>
        <source>没有员工信息</source>
        <translation>There are no employees.</translation>
    </message>
    <message>
        <source>请先选择员工</source>
        <translation>Please choose an employee first.</translation>
    </message>
    <message>
        <source>确实要删除当前记录吗?</source>
        <translation>Do you want to delete this record?</translation>
    </message>
    <message>
        <source>打印...</source>
        <translation>Print...</translation>
    </message>
    <message>
        <source>打印所显示员工的档案</source>
        <translation>Print the record of the employee shown</translation>
    </message>
    <message>
        <source>导出PDF...</source>
        <translation>Export to PDF...</translation>
    </message>
    <message>
        <source>把所显示员工的档案导出为PDF文件</source>
        <translation>Export the record of the employee shown as a PDF file</translation>
    </message>
    <message>
        <source>没有可打印的记录</source>
        <translation>There is no record to print.</translation>
    </message>
    <message>
        <source>请选择要打印的员工</source>
        <translation>Please choose the employee to print.</translation>
    </message>
</context>
<context>
    <name>tess::FrmEmpQuery</name>
    <message>
        <source>没有可导出的数据</source>
        <translation>There is no data to export.</translation>
    </message>
    <message>
        <source>导出成功！</source>
        <translation>Export finished.</translation>
    </message>
    <message>
        <source>Microsoft Excel文件(*.xls);;Microsoft Excel 2007文件(*.xlsx);;所有文件(*.*)</source>
        <translation>Microsoft Excel files (*.xls);;Microsoft Excel 2007 files (*.xlsx);;All files (*.*)</translation>
    </message>
    <message>
        <source>勾选后按此日期查询</source>
        <translation>Tick to search by this date</translation>
    </message>
    <message>
        <source>工号</source>
        <translation>Staff No.</translation>
    </message>
    <message>
        <source>姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>性别</source>
        <translation>Sex</translation>
    </message>
    <message>
        <source>出生日期</source>
        <translation>Date of birth</translation>
    </message>
    <message>
        <source>民族</source>
        <translation>Ethnic group</translation>
    </message>
    <message>
        <source>政治面貌</source>
        <translation>Political affiliation</translation>
    </message>
    <message>
        <source>文化程度</source>
        <translation>Education</translation>
    </message>
    <message>
        <source>所在部门</source>
        <translation>Department</translation>
    </message>
    <message>
        <source>到岗日期</source>
        <translation>Start date</translation>
    </message>
    <message>
        <source>工作岗位</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>职务</source>
        <translation>Job title</translation>
    </message>
    <message>
        <source>基本工资</source>
        <translation>Base salary</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>年龄</source>
        <translation>Age</translation>
    </message>
    <message>
        <source>与本人关系</source>
        <translation>Relationship</translation>
    </message>
    <message>
        <source>工作单位</source>
        <translation>Employer</translation>
    </message>
    <message>
        <source>调转日期</source>
        <translation>Transfer date</translation>
    </message>
    <message>
        <source>原部门名称</source>
        <translation>Previous department</translation>
    </message>
    <message>
        <source>新部门名称</source>
        <translation>New department</translation>
    </message>
    <message>
        <source>新职位</source>
        <translation>New job title</translation>
    </message>
    <message>
        <source>调转原因</source>
        <translation>Reason for transfer</translation>
    </message>
    <message>
        <source>考评日期</source>
        <translation>Evaluation date</translation>
    </message>
    <message>
        <source>考评主题</source>
        <translation>Subject</translation>
    </message>
    <message>
        <source>总体评价</source>
        <translation>Overall assessment</translation>
    </message>
    <message>
        <source>考评分数</source>
        <translation>Score</translation>
    </message>
    <message>
        <source>考评人</source>
        <translation>Evaluated by</translation>
    </message>
    <message>
        <source>奖罚日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>奖罚类型</source>
        <translation>Reward/penalty</translation>
    </message>
    <message>
        <source>奖罚原因</source>
        <translation>Reason</translation>
    </message>
    <message>
        <source>详细说明</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>正在查询…</source>
        <translation>Searching…</translation>
    </message>
    <message>
        <source>导出到Excel</source>
        <translation>Export to Excel</translation>
    </message>
    <message>
        <source>正在导出…</source>
        <translation>Exporting…</translation>
    </message>
    <message>
        <source>打印...</source>
        <translation>Print...</translation>
    </message>
    <message>
        <source>打印所选员工的档案</source>
        <translation>Print the record of the chosen employee</translation>
    </message>
    <message>
        <source>导出PDF...</source>
        <translation>PDF...</translation>
    </message>
    <message>
        <source>把所选员工的档案导出为PDF文件</source>
        <translation>Export the record of the chosen employee as a PDF file</translation>
    </message>
    <message>
        <source>没有可打印的数据</source>
        <translation>There is no data to print.</translation>
    </message>
    <message>
        <source>中文表头</source>
        <translation>Chinese</translation>
    </message>
    <message>
        <source>英文表头</source>
        <translation>English</translation>
    </message>
</context>
<context>
    <name>tess::FrmEncoding</name>
    <message>
        <source>选择文件的编码</source>
        <translation>Choose the file’s encoding</translation>
    </message>
    <message>
        <source>这个文件不是 UTF-8 编码的文本。请选择它的编码，看下面的预览是否正确：</source>
        <translation>This file is not UTF-8 text. Please choose its encoding and check that the preview below reads correctly:</translation>
    </message>
    <message>
        <source>编码</source>
        <translation>Encoding</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>tess::FrmEvaEdit</name>
    <message>
        <source>请选择被考评人</source>
        <translation>Please choose the employee evaluated.</translation>
    </message>
    <message>
        <source>请输入考评主题</source>
        <translation>Please enter the subject.</translation>
    </message>
    <message>
        <source>请输入考评分数</source>
        <translation>Please enter the score.</translation>
    </message>
    <message>
        <source>请选择考评人</source>
        <translation>Please choose who evaluated.</translation>
    </message>
</context>
<context>
    <name>tess::FrmFamilyEdit</name>
    <message>
        <source>没有可修改的记录</source>
        <translation>There is no record to edit.</translation>
    </message>
    <message>
        <source>请输入姓名</source>
        <translation>Please enter the name.</translation>
    </message>
    <message>
        <source>当前记录已不存在（可能已被其他用户删除），没有保存</source>
        <translation>The record no longer exists (another user may have deleted it); nothing was saved.</translation>
    </message>
</context>
<context>
    <name>tess::FrmFirstStart</name>
    <message>
        <source>新档案库的文件：%1</source>
        <translation>File of the new register: %1</translation>
    </message>
</context>
<context>
    <name>tess::FrmImportReport</name>
    <message>
        <source>保存导入报告</source>
        <translation>Save import report</translation>
    </message>
    <message>
        <source>Excel 工作簿 (*.xlsx);;Excel 97-2003 工作簿 (*.xls)</source>
        <translation>Excel workbook (*.xlsx);;Excel 97-2003 workbook (*.xls)</translation>
    </message>
    <message>
        <source>导出成功！</source>
        <translation>Export finished.</translation>
    </message>
</context>
<context>
    <name>tess::FrmLogin</name>
    <message>
        <source>用户名不存在</source>
        <translation>The user name does not exist.</translation>
    </message>
    <message>
        <source>密码错误</source>
        <translation>The password is wrong.</translation>
    </message>
    <message>
        <source>默认用户名:Admin，初始密码:%1</source>
        <translation>Default user name: Admin, initial password: %1</translation>
    </message>
    <message>
        <source>请输入用户名</source>
        <translation>Please enter the user name.</translation>
    </message>
    <message>
        <source>用户 %1 连续 %2 次登录失败，已被锁定，请在 %3 之后再试，或请系统管理员在“用户管理”中解除锁定</source>
        <translation>User %1 failed to log in %2 times in a row and is locked. Please try again after %3, or ask the administrator to unlock the account in “User accounts”.</translation>
    </message>
    <message>
        <source>登录失败次数较多，请等 %1 秒后再试</source>
        <translation>Too many failed logins; please wait %1 seconds and try again.</translation>
    </message>
    <message>
        <source>用户 %1 已连续 %2 次登录失败，已被锁定 %3 分钟</source>
        <translation>User %1 failed to log in %2 times in a row and is locked for %3 minutes.</translation>
    </message>
    <message>
        <source>登录成功，但未能把该用户的密码改存为加密形式，下次登录时将再试：
%1</source>
        <translation>You are logged in, but the password could not be stored in its hashed form; this will be tried again at the next login:
%1</translation>
    </message>
    <message>
        <source>您已经三次尝试进入本系统，均不成功，系统将关闭</source>
        <translation>You have tried to log in three times without success. The program will close.</translation>
    </message>
</context>
<context>
    <name>tess::FrmMain</name>
    <message>
        <source>部门管理</source>
        <translation>Departments</translation>
    </message>
    <message>
        <source>员工管理</source>
        <translation>Employees</translation>
    </message>
    <message>
        <source>综合管理</source>
        <translation>Personnel</translation>
    </message>
    <message>
        <source>综合查询</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>退出系统</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>部门调转管理</source>
        <translation>Department transfers</translation>
    </message>
    <message>
        <source>员工考评管理</source>
        <translation>Evaluations</translation>
    </message>
    <message>
        <source>员工奖罚管理</source>
        <translation>Rewards and penalties</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>登录用户：%1</source>
        <translation>Logged in: %1</translation>
    </message>
    <message>
        <source>登录用户：系统管理员</source>
        <translation>Logged in: administrator</translation>
    </message>
    <message>
        <source>您无权执行该项操作</source>
        <translation>You are not allowed to do this.</translation>
    </message>
    <message>
        <source>该窗口不是对话框，无法打开</source>
        <translation>This window is not a dialog and cannot be opened.</translation>
    </message>
    <message>
        <source>确实要退出“Tessaline”吗？</source>
        <translation>Do you want to exit Tessaline?</translation>
    </message>
    <message>
        <source>员工信息查询</source>
        <translation>Employee search</translation>
    </message>
    <message>
        <source>统计分析</source>
        <translation>Statistics</translation>
    </message>
</context>
<context>
    <name>tess::FrmPrizeEdit</name>
    <message>
        <source>请选择员工</source>
        <translation>Please choose an employee.</translation>
    </message>
    <message>
        <source>请选择奖罚类型</source>
        <translation>Please choose reward or penalty.</translation>
    </message>
    <message>
        <source>请输入奖罚原因</source>
        <translation>Please enter the reason.</translation>
    </message>
</context>
<context>
    <name>tess::FrmPwdEdit</name>
    <message>
        <source>用户名不存在</source>
        <translation>The user name does not exist.</translation>
    </message>
    <message>
        <source>原密码错误，请重新输入</source>
        <translation>The old password is wrong; please enter it again.</translation>
    </message>
    <message>
        <source>新密码和确认密码不相同，请重新确认</source>
        <translation>The new password and its confirmation differ; please confirm again.</translation>
    </message>
</context>
<context>
    <name>tess::FrmStats</name>
    <message>
        <source>每月人事变动和平均考评分数按此年份统计</source>
        <translation>The events by month and the average scores are counted for this year</translation>
    </message>
    <message>
        <source>%1图</source>
        <translation>%1 chart</translation>
    </message>
    <message>
        <source>%1表</source>
        <translation>%1 table</translation>
    </message>
    <message>
        <source>全部部门</source>
        <translation>All departments</translation>
    </message>
    <message>
        <source>%1及下属部门</source>
        <translation>%1 and its sub-departments</translation>
    </message>
    <message>
        <source>全部状态</source>
        <translation>All statuses</translation>
    </message>
    <message>
        <source>%1，%2，%3年</source>
        <translation>%1, %2, %3</translation>
    </message>
    <message>
        <source>%1，%2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>没有可导出的数据</source>
        <translation>There is no data to export.</translation>
    </message>
    <message>
        <source>导出到Excel</source>
        <translation>Export to Excel</translation>
    </message>
    <message>
        <source>导出成功！</source>
        <translation>Export finished.</translation>
    </message>
    <message>
        <source>全部导出到Excel</source>
        <translation>Export all to Excel</translation>
    </message>
    <message>
        <source>保存图片</source>
        <translation>Save picture</translation>
    </message>
    <message>
        <source>图片“%1”无法生成。</source>
        <translation>The picture “%1” could not be made.</translation>
    </message>
    <message>
        <source>图片已保存。</source>
        <translation>The picture was saved.</translation>
    </message>
    <message>
        <source>导出PDF</source>
        <translation>Export to PDF</translation>
    </message>
</context>
<context>
    <name>tess::FrmUserEdit</name>
    <message>
        <source>当前使用人已经具有用户名，请重新选择</source>
        <translation>This employee already has a user account; please choose another.</translation>
    </message>
    <message>
        <source>用户名 %1 已经存在</source>
        <translation>User name %1 already exists.</translation>
    </message>
    <message>
        <source>没有选中的用户</source>
        <translation>No user is selected.</translation>
    </message>
    <message>
        <source>请输入用户名</source>
        <translation>Please enter the user name.</translation>
    </message>
    <message>
        <source>请选择员工</source>
        <translation>Please choose an employee.</translation>
    </message>
    <message>
        <source>用户 %1 已不存在（可能已被删除或改名），修改没有保存</source>
        <translation>User %1 no longer exists (it may have been deleted or renamed); the changes were not saved.</translation>
    </message>
</context>
<context>
    <name>tess::FrmUserMan</name>
    <message>
        <source>用户名</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>员工姓名</source>
        <translation>Employee name</translation>
    </message>
    <message>
        <source>部门名称</source>
        <translation>Department</translation>
    </message>
    <message>
        <source>没有可修改的记录</source>
        <translation>There is no record to edit.</translation>
    </message>
    <message>
        <source>没有可删除的记录</source>
        <translation>There is no record to delete.</translation>
    </message>
    <message>
        <source>Admin用户不能删除</source>
        <translation>The user Admin cannot be deleted.</translation>
    </message>
    <message>
        <source>确实要删除当前记录吗?</source>
        <translation>Do you want to delete this record?</translation>
    </message>
    <message>
        <source>没有可解除锁定的记录</source>
        <translation>There is no account to unlock.</translation>
    </message>
    <message>
        <source>用户 %1 没有被锁定</source>
        <translation>User %1 is not locked.</translation>
    </message>
    <message>
        <source>已解除用户 %1 的锁定</source>
        <translation>User %1 is unlocked.</translation>
    </message>
    <message>
        <source>用户 %1 没有被锁定，已清除其连续 %2 次登录失败的记录</source>
        <translation>User %1 is not locked; the record of %2 failed logins in a row was cleared.</translation>
    </message>
</context>
<context>
    <name>tess::Guard</name>
    <message>
        <source>操作没有完成：程序内部出错</source>
        <translation>The operation was not completed: an internal error occurred.</translation>
    </message>
</context>
<context>
    <name>tess::Import</name>
    <message>
        <source>行号</source>
        <translation>Row</translation>
    </message>
    <message>
        <source>列</source>
        <translation>Column</translation>
    </message>
    <message>
        <source>处理</source>
        <translation>Outcome</translation>
    </message>
    <message>
        <source>说明</source>
        <translation>Details</translation>
    </message>
</context>
<context>
    <name>tess::LoginLookup</name>
    <message>
        <source>数据库没有改写该用户的记录</source>
        <translation>the database did not update the user’s record</translation>
    </message>
</context>
<context>
    <name>tess::MsgBox</name>
    <message>
        <source>操作提示</source>
        <translation>Tessaline</translation>
    </message>
</context>
<context>
    <name>tess::Passwords</name>
    <message>
        <source>无法初始化密码库</source>
        <translation>Cannot initialise the password library</translation>
    </message>
    <message>
        <source>计算密码散列时内存不足</source>
        <translation>Not enough memory to compute the password hash</translation>
    </message>
</context>
<context>
    <name>tess::PhotoView</name>
    <message>
        <source>图片太大：%1 × %2 像素，照片最多 %3 万像素</source>
        <translation>The picture is too large: %1 × %2 pixels; a photo may have at most %3 × 10,000 pixels</translation>
    </message>
</context>
<context>
    <name>tess::Progress</name>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>tess::Refresh</name>
    <message>
        <source>刷新 (F5)</source>
        <translation>Refresh (F5)</translation>
    </message>
</context>
<context>
    <name>tess::SessionController</name>
    <message>
        <source>数据库连接失败</source>
        <translation>Could not connect to the database</translation>
    </message>
    <message>
        <source>程序已运行</source>
        <translation>The program is already running.</translation>
    </message>
</context>
<context>
    <name>tess::Settings</name>
    <message>
        <source>Tessaline 人事档案管理系统</source>
        <translation>Tessaline Personnel Records</translation>
    </message>
    <message>
        <source>设置文件 %1 中 database/backend 的值“%2”不是程序认识的数据库类型（可用的值：%3），程序没有连接任何数据库。请改正这个设置。</source>
        <translation>In the settings file %1, the value “%2” of database/backend is not a database type the program knows (possible values: %3); the program has not connected to any database. Please correct this setting.</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>无法创建设置文件 %1：%2</source>
        <translation>Cannot create the settings file %1: %2</translation>
    </message>
    <message>
        <source>无法写入设置文件 %1</source>
        <translation>Cannot write the settings file %1</translation>
    </message>
    <message>
        <source>无法限制设置文件 %1 的访问权限</source>
        <translation>Cannot restrict access to the settings file %1</translation>
    </message>
</context>
<context>
    <name>tess::TargetFile</name>
    <message>
        <source>%1，要替换它吗？</source>
        <translation>%1. Do you want to replace it?</translation>
    </message>
</context>
</TS>
