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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tessaline 人事档案管理系统</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确 定</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrmBackup</name>
    <message>
        <source>数据备份与恢复</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前数据库：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>备份把当前数据库的全部数据写入一个文件；恢复用备份文件中的数据替换当前数据库中的全部数据，完成后需要重新登录。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>备份(&amp;B)…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>恢复(&amp;R)…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关 闭</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrmChangeLog</name>
    <message>
        <source>修改记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>员工（工号或姓名）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>起始日期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>yyyy-MM-dd</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>截止日期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查询</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>返回</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrmDatabase</name>
    <message>
        <source>SQL Server连接设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务器名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>127.0.0.1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据库名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Velmora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用 户 名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sa</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>密    码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确 定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取 消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrmDepEdit</name>
    <message>
        <source>编辑部门信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上级部门</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>部门名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>功能描述</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确 定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取 消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrmDepMan</name>
    <message>
        <source>部门管理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>部门</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添 加</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修 改</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删 除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>刷 新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>返 回</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrmDepSel</name>
    <message>
        <source>部门选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>部门</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确 定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取 消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrmDepTransEdit</name>
    <message>
        <source>员工部门调转</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>员工工号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>员工姓名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>现在部门</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>调往部门</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新任职务</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>调转原因</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>调转日期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>yyyy-MM-dd</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确 定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取 消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrmDepTransMan</name>
    <message>
        <source>部门调转管理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>部门调转记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>刷 新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添 加</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修 改</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删 除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>返 回</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrmEmpEdit</name>
    <message>
        <source>编辑员工信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>工号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BadgeID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>员工姓名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EmpName</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>性别</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>出生日期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Birth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>政治面貌</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Political_Party</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>民族</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nationality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>婚姻状况</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Marital_Condition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>籍贯</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Family_Place</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文化程度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Culture_Level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>身份证号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Id_Card</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>毕业院校</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Graduate_Academy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>办公电话</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Office_phone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>移动电话</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mobile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>户口所在地</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hukou</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>档案所在地</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files_Keep_Org</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>基本工资</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Salary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开户银行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BankName</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>银行账户</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AccountNo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>到岗日期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HireDate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>工作岗位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>职务</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>备注</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memo1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上级员工</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>点击[Del]键清除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>填表人</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fillin_Person</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>填表时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fillin_Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确 定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取 消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrmEmpMan</name>
    <message>
        <source>员工信息管理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>部门</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>员工</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>返  回</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>基本信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>工号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BadgeID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>姓名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EmpName</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>性别</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>出生日期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Birth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>民族</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nationality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>政治面貌</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Political_Party</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>籍贯</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Family_Place</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文化程度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Culture_Level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>办公电话</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Office_phone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>移动电话</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mobile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>档案所在地</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files_Keep_Org</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>毕业院校</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Graduate_Academy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>婚姻状况</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Marital_Condition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>身份证号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Id_Card</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上级员工</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UpperId</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>户口所在地</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hukou</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>到岗日期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HireDate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>工作岗位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>职务</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开户银行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BankName</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>基本工资</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Salary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>银行帐号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AccountNo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置照片...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除照片...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加员工</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改资料</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除员工</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导入员工...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出档案...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>把整个人事档案（部门、员工、社会关系、调转、考评、奖罚和照片）导出为可以重新导入的 Excel 工作簿</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>社会关系</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添 加</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修 改</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删 除</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrmEmpQuery</name>
    <message>
        <source>员工信息查询</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查询条件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>员工工号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>员工姓名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>性别</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文化程度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>部门名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>background-color: palette(window);</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>出生日期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>出生日期（起）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>～</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>出生日期（止）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>到岗日期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>到岗日期（起）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>到岗日期（止）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查询</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>员工记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>员工人数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>平均基本工资</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出到Excel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>基本信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>工号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>font-weight: bold; border: 1px solid gray; padding: 2px;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BadgeID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>color: purple; border: 1px solid gray; padding: 2px;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>姓名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EmpName</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Birth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>民族</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nationality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>政治面貌</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Political_Party</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>籍贯</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Family_Place</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Culture_Level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>办公电话</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Office_phone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>移动电话</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mobile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>档案所在地</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files_Keep_Org</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>毕业院校</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Graduate_Academy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>婚姻状况</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Marital_Condition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>身份证号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Id_Card</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上级员工</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UpperId</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>户口所在地</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hukou</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HireDate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>工作岗位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>职务</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开户银行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BankName</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>基本工资</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Salary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>银行帐号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AccountNo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>所在部门</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DepId</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>备注</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memo1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>社会关系记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>部门调转记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>考评记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>奖罚记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>返  回</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrmEmpSel</name>
    <message>
        <source>员工选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>部门</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>员工</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确 定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取 消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrmEvaEdit</name>
    <message>
        <source>编辑考评信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>基本信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>考评日期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>年</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>月</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>员工工号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>员工姓名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>部门名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>考评信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>考评主题</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>总体评价</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>考评分数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>考 评 人</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确 定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取 消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrmEvaMan</name>
    <message>
        <source>员工考评信息管理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择月份</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>年</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>月</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择部门</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>点击[Del]键清除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>考评记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>刷 新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添 加</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修 改</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删 除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>返 回</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrmFamilyEdit</name>
    <message>
        <source>编辑家庭成员信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>姓名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>性别</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>年龄</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>与本人关系</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>所在单位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确 定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取 消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrmFirstStart</name>
    <message>
        <source>首次启动</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>本机还没有人事档案库的连接设置。请选择：

“新建空白档案库”：在本机新建一个空的档案库，只有用户 Admin，适合单机使用；
“连接到服务器”：连接单位已有的 PostgreSQL 服务器。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新建空白档案库</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>连接到服务器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>退 出</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrmImportReport</name>
    <message>
        <source>导入员工</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导入报告</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存报告...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关 闭</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrmLogin</name>
    <message>
        <source>身份验证</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输入用户名，不超过20个字符</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>密&#x3000;码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输入密码，不超过20个字符</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确 定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取 消</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>综合人事管理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>系统用户管理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>部门管理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>员工管理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>部门调转管理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>员工考评管理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>员工奖罚管理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>综合信息查询</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户管理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改密码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据备份与恢复</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>退出系统</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrmPrizeEdit</name>
    <message>
        <source>编辑奖罚信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>基本信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>奖罚日期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>年</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>月</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>奖罚类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>员工工号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>员工姓名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>奖罚信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>奖罚原因</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>详细说明</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确 定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取 消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrmPrizeMan</name>
    <message>
        <source>奖罚管理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择月份</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>年</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>月</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>奖罚记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>刷 新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添 加</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修 改</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删 除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>返 回</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrmPwdEdit</name>
    <message>
        <source>修改密码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原密码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新密码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认密码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确 定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取 消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrmUserEdit</name>
    <message>
        <source>编辑用户信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>密    码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使用人</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>部门名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确 定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取 消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrmUserMan</name>
    <message>
        <source>系统用户管理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>系统用户</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>刷 新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加用户</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改用户</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除用户</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>解除锁定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>返 回</source>
        <translation type="unfinished"></translation>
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
</TS>
