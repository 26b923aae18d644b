<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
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
        <translation>Employee records</translation>
    </message>
    <message>
        <source>员工人数</source>
        <translation>Employees</translation>
    </message>
    <message>
        <source>平均基本工资</source>
        <translation>Average base salary</translation>
    </message>
    <message>
        <source>导出到Excel</source>
        <translation>Export to Excel</translation>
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
        <translation>Rewards and penalties</translation>
    </message>
    <message>
        <source>返  回</source>
        <translation>Back</translation>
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
        <translation>Year</translation>
    </message>
    <message>
        <source>月</source>
        <translation>Month</translation>
    </message>
    <message>
        <source>日</source>
        <translation>Day</translation>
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
        <translation>Year</translation>
    </message>
    <message>
        <source>月</source>
        <translation>Month</translation>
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
        <translation>Year</translation>
    </message>
    <message>
        <source>月</source>
        <translation>Month</translation>
    </message>
    <message>
        <source>日</source>
        <translation>Day</translation>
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
        <translation>Year</translation>
    </message>
    <message>
        <source>月</source>
        <translation>Month</translation>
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
        <translation>&amp;Users</translation>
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
        <source>%1（共 %2 条）</source>
        <translation>%1 (%2 entries in all)</translation>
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
        <source>init：删除并重建已有的数据表；export、backup：替换已有的文件；restore、move：即使程序正在运行</source>
        <translation>init: drop and recreate existing tables; export, backup: replace an existing file; restore, move: even while the program runs</translation>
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
        <source>  verify-log        核对修改记录的校验链，指出第一条在程序之外被改动、
                    删除或添加的记录
</source>
        <translation>  verify-log        check the change log&apos;s chain of entry hashes; names
                    the first entry that was changed, removed or added
                    outside the program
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
        <translation>The file names %1 departments that do not exist: %2.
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
        <source>共 %1 条，每一条都与校验链相符</source>
        <translation>%1 entries, every one matches the check chain</translation>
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
        <translation>%1 entries</translation>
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
        <translation>%1 change log entries were exported.</translation>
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
