"""Source tables of the sample data pack: articles, stamp goods, shelves, achievements, templates,
stamp names, nicknames, shield words and the picture lists of each scene.

build_datapack.py turns these tables into the shipped JSON files under Resources/Data/ and into the
placeholder-art list tools/artgen/manifest/data.json. Edit the tables here, then run the builder.

Numbering (the reference server reads the same files and relies on it):
  articles   1-40 question cards (ArtType 1), 45-50 props (ArtType 2), 51-55 roles (ArtType 3),
             60-67 currency goods (ArtType 4)
  shelves    1-36 quiz shelves, store s holding 6(s-1)+1 .. 6s; 37-42 the shop managers of the six
             stores (class 13)
  stamps     goods 1-16 (gold and silver stamp costs, both at least 1)
  stamp names 1-5, one per PvP hall number (the hall where that gold stamp drops)
"""

# The twelve topic banks in the order the question cards are numbered, with their display names
# (the same names are the UI strings keyed by the bank code).
BANKS = [
    ("XW", "新闻"), ("WS", "文史"), ("DL", "地理"), ("TY", "体育"),
    ("KX", "科学"), ("SS", "时尚"), ("YL", "娱乐"), ("SH", "生活"),
    ("IQ", "智力"), ("KD", "动漫"), ("PP", "品牌"), ("YX", "游戏"),
]

STAR_WORDS = {1: "一星", 2: "二星", 3: "三星", 4: "四星", 5: "五星"}

# Prop kinds (ArtPropType): 1 quiz stages only, 2 duels only, 3 both. Quiz stages offer kinds 1 and 3.
# Effect codes the server answers a prop use with: D1 adds time, D2 removes a wrong answer,
# D3 raises the points (in a quiz stage: doubles the money of the stage), D4 points at the right
# answer, D5 skips the question.
PROPS = [
    # no, caption, class name (shown after "used a prop"), picture, kind, buy limit, effect, note
    (45, "双倍钞票卡", "双倍钞票", "Prop_DoubleMoney", 1, 50, "D3",
     "闯关时使用：本关结算时获得的钞票翻倍。只能在闯关中使用。"),
    (46, "加时卡", "加时", "Prop_AddTime", 3, 99, "D1",
     "答题时使用：本题的作答时间增加10秒，慢慢想也来得及。"),
    (47, "剪刀卡", "剪刀", "Prop_Scissors", 3, 99, "D2",
     "答题时使用：咔嚓剪掉一个错误答案，四选一变三选一。"),
    (48, "加分卡", "加分", "Prop_AddScore", 2, 50, "D3",
     "对战时使用：立刻为自己增加积分，落后也能追上来。"),
    (49, "提示卡", "提示", "Prop_Hint", 2, 50, "D4",
     "对战时使用：小手会悄悄指向正确答案。"),
    (50, "拒答卡", "拒答", "Prop_Refuse", 2, 50, "D5",
     "对战时使用：跳过这道没把握的题，本题双方都不得分。"),
]

ROLES = [
    # no, caption, picture, skill name, note
    (51, "学霸小书", "Role_Scholar", "过目不忘",
     "角色技能「过目不忘」：对战中连续答对3题，额外获得1点积分。"),
    (52, "幸运猫", "Role_LuckyCat", "再来一次",
     "角色技能「再来一次」：对战中答错时，有机会重新作答一次。"),
    (53, "闪电快递员", "Role_Courier", "快人一步",
     "角色技能「快人一步」：抢答题中比对手更早看到题目。"),
    (54, "时间老人", "Role_OldTime", "时光倒流",
     "角色技能「时光倒流」：对战中每道题的作答时间增加3秒。"),
    (55, "财神小福", "Role_Fortune", "招财进宝",
     "角色技能「招财进宝」：赢得对战时额外获得两成钞票奖励。"),
]

CURRENCIES = [
    # no, caption, class name (the goods name sent to the payment channel), picture, note
    (60, "一叠钞票", "1000钞票", "Cur_Money1", "用购物卡换取1000钞票，闯关买道具都用得上。"),
    (61, "一袋钞票", "5000钞票", "Cur_Money2", "用购物卡换取5000钞票，比一叠一叠换更划算。"),
    (62, "一箱钞票", "12000钞票", "Cur_Money3", "用购物卡换取12000钞票，土豪的选择。"),
    (63, "一张购物卡", "6张购物卡", "Cur_Card1", "购买后获得6张购物卡。"),
    (64, "一叠购物卡", "30张购物卡", "Cur_Card2", "购买后获得30张购物卡。"),
    (65, "一袋购物卡", "68张购物卡", "Cur_Card3", "购买后获得68张购物卡。"),
    (66, "一盒购物卡", "128张购物卡", "Cur_Card4", "购买后获得128张购物卡，另赠少量钞票。"),
    (67, "一箱购物卡", "328张购物卡", "Cur_Card5", "购买后获得328张购物卡，另赠大量钞票。"),
]

# Question cards 37-40: cards of the highest ranks, made by compounding or bought in the shop.
MASTER_CARDS = [
    (37, "博学题卡", "博学", "Card_Master_4", 4, "任意题库"),
    (38, "博学题卡", "博学", "Card_Master_5", 5, "任意题库"),
    (39, "挑战题卡", "挑战", "Card_Challenge_4", 4, "对手最不擅长的题库"),
    (40, "挑战题卡", "挑战", "Card_Challenge_5", 5, "对手最不擅长的题库"),
]

CARD_BUY_LIMIT = {1: 0, 2: 50, 3: 30, 4: 10, 5: 5}

# Stamp goods: the real prizes stamps are exchanged for.
GOODS = [
    # no, name, picture, gold, silver, sponsor, text
    (1, "卡通保温杯", "Goods_Cup", 1, 5, "街角文具店",
     "双层不锈钢保温杯，印着答题小城的卡通店长，冬天暖手夏天冰爽。"),
    (2, "定制帆布包", "Goods_Bag", 1, 6, "城东服装店",
     "结实耐用的帆布包，装得下书本、零食和好心情。"),
    (3, "精美笔记本", "Goods_Notebook", 1, 3, "街角文具店",
     "硬壳封面的笔记本，记下你答对的每一道难题。"),
    (4, "毛绒玩偶", "Goods_Plush", 2, 8, "欢乐玩具店",
     "软软的幸运猫玩偶，抱着它答题运气更好。"),
    (5, "蓝牙耳机", "Goods_Earphone", 3, 15, "数码电器店",
     "无线蓝牙耳机，听歌、通话两不误。"),
    (6, "移动电源", "Goods_PowerBank", 3, 12, "数码电器店",
     "大容量移动电源，出门在外不怕手机没电。"),
    (7, "运动水壶", "Goods_Bottle", 1, 5, "城东服装店",
     "轻便运动水壶，跑步健身随手带。"),
    (8, "电影票两张", "Goods_Movie", 2, 10, "小城影院",
     "两张电影兑换券，约上好友一起看场电影。"),
    (9, "50元话费卡", "Goods_Phone50", 3, 12, "小城营业厅",
     "50元手机话费充值卡，兑换后凭兑换码充值。"),
    (10, "机械键盘", "Goods_Keyboard", 5, 20, "数码电器店",
     "手感清脆的机械键盘，打字玩游戏都带劲。"),
    (11, "智能手环", "Goods_Band", 4, 18, "数码电器店",
     "记录步数和睡眠的智能手环，健康生活每一天。"),
    (12, "拍立得相机", "Goods_Camera", 6, 25, "数码电器店",
     "即拍即出的拍立得相机，定格每个快乐瞬间。"),
    (13, "平板电脑", "Goods_Tablet", 10, 40, "数码电器店",
     "轻薄的平板电脑，看书追剧答题样样行。"),
    (14, "城市自行车", "Goods_Bike", 8, 30, "城东服装店",
     "轻便城市自行车，骑着它逛遍答题小城。"),
    (15, "零食大礼包", "Goods_Snack", 1, 4, "百货超市",
     "一大包各地零食，答题累了就来一口。"),
    (16, "神秘VIP大奖", "Goods_Vip", 12, 50, "答题小城",
     "神秘的VIP大奖，每位玩家只能兑换一次，打开才知道是什么！"),
]

# One gold stamp per PvP hall; the hall number is the stamp-name key (the "hallno" of a prize).
STAMP_NAMES = [
    (1, "日常金印花", "日常馆"),
    (2, "数码金印花", "数码馆"),
    (3, "奢华金印花", "奢华馆"),
    (4, "抢答金印花", "抢答馆"),
    (5, "VIP金印花", "VIP至尊馆"),
]

# Shelf classes 1-12 pick the shelf picture and the two topic banks of a shelf; 13 is a shop manager.
STORES = [
    ("文具店", [("铅笔橡皮", 1), ("彩笔画册", 5), ("作业本册", 2),
                ("地球仪", 3), ("书法用品", 9), ("科学实验盒", 4)], "墨老板"),
    ("书店", [("历史典籍", 7), ("报刊杂志", 2), ("旅行指南", 11),
              ("体育传记", 8), ("科普读物", 12), ("古风小说", 9)], "卷先生"),
    ("玩具店", [("电子游戏", 6), ("益智积木", 12), ("明星玩偶", 5),
                ("球类玩具", 10), ("魔方拼图", 1), ("卡带掌机", 6)], "乐乐"),
    ("电器店", [("厨房小电", 4), ("数码相机", 3), ("游戏主机", 12),
                ("影音设备", 10), ("收音机", 7), ("导航仪", 11)], "电博士"),
    ("服装店", [("潮流卫衣", 5), ("运动球衣", 8), ("民族服饰", 9),
                ("舞台演出服", 10), ("户外冲锋衣", 11), ("复古旗袍", 7)], "裁缝婆婆"),
    ("超市", [("生鲜果蔬", 1), ("零食饮料", 6), ("进口食品", 3),
              ("日化用品", 4), ("文体专柜", 8), ("报刊收银台", 2)], "胖大海"),
]
SHOP_MANAGER_CLASS = 13
FIRST_SHOP_MANAGER = 37

# Achievements: progress key (ACH_Class, also the icon name), type number, names of the three levels,
# targets, rewards (prize type "1" shopping cards, "2" money) and the note template.
ACH_LEVEL_REWARDS = [("2", 500), ("2", 2000), ("1", 10)]
BANK_ACH_TARGETS = [20, 100, 500]
BANK_ACH_NAMES = ["{}入门", "{}达人", "{}博士"]
OTHER_ACHIEVEMENTS = [
    ("PASS", "2", ["初出茅庐", "闯关能手", "通关王者"], [10, 50, 200], "累计闯关成功{}次。"),
    ("STAR", "2", ["星星点灯", "摘星能手", "满天星斗"], [20, 60, 108], "所有货架累计获得{}颗星。"),
    ("SHOPMAN", "2", ["挑战店长", "店长克星", "全城无敌"], [1, 6, 30], "累计打败店长{}次。"),
    ("PVP", "3", ["初战告捷", "身经百战", "对战之王"], [5, 50, 300], "在对战中累计获胜{}场。"),
    ("STAMP", "4", ["印花新人", "印花收藏家", "印花大亨"], [10, 50, 200], "累计收集{}枚印花。"),
    ("COMPOUND", "4", ["合成学徒", "合成专家", "合成大师"], [1, 20, 100], "累计合成题卡{}次。"),
    ("SIGN", "5", ["签到新人", "签到达人", "全勤之星"], [7, 30, 100], "累计每日签到{}天。"),
]
OTHER_ACH_LABELS = {"PASS": "闯关", "STAR": "星星", "SHOPMAN": "店长", "PVP": "对战",
                    "STAMP": "印花", "COMPOUND": "合成", "SIGN": "签到"}

# Real-time broadcast templates by kind: 1 user and stamp name, 2 user and goods name, 3 and 4 user.
TEMPLATES = [
    (1, "恭喜【%s】在对战中赢得一枚%s，实力超群！"),
    (2, "恭喜【%s】用印花成功兑换了%s，快去看看你的印花够不够！"),
    (3, "【%s】一口气答对了全部题目，成为小城答题达人！"),
    (4, "【%s】打败了店长，新的店铺为TA开张啦！"),
]

# Nicknames: a random element of list 2 followed by a random element of list 1 (at most 9 characters
# together, the longest name the nickname box takes).
NICKNAMES_1 = [
    "小熊", "店长", "书虫", "学霸", "猫咪", "兔子", "考拉", "熊猫", "企鹅", "松鼠",
    "小鹿", "海豚", "狐狸", "刺猬", "老虎", "柴犬", "鹦鹉", "蜗牛", "小龙", "星星",
    "月亮", "太阳", "云朵", "豆包", "汤圆", "包子", "饺子", "奶茶", "布丁", "薯条",
    "侦探", "博士", "船长", "骑士", "旅人", "画家", "诗人", "厨师", "队长", "掌柜",
]
NICKNAMES_2 = [
    "快乐的", "聪明的", "勇敢的", "机智的", "好奇的", "淡定的", "爱笑的", "认真的",
    "无敌", "超级", "迷糊", "酷酷", "闪电", "神秘", "幸运", "元气", "暴走", "安静的",
    "会飞的", "爱吃的", "爱看书的", "不服输的", "早起的", "熬夜的", "最强", "萌萌",
    "学富五车的", "博学的", "开心", "呆萌", "热血", "温柔的", "答题", "满分", "冷静的",
    "小城", "街角", "隔壁", "路过的", "全能",
]

# Words a nickname may not contain (plain substring match).
SHIELD_WORDS = [
    "傻逼", "傻B", "煞笔", "沙比", "操你", "草你", "肏", "妈的", "他妈", "尼玛", "你妈",
    "混蛋", "王八蛋", "贱人", "婊子", "畜生", "去死", "滚蛋", "狗日", "废物", "白痴",
    "脑残", "智障", "SB", "sb", "fuck", "Fuck", "FUCK", "shit", "Shit",
    "管理员", "客服", "官方", "系统消息", "GM", "admin", "Admin",
    "色情", "黄色网站", "赌博", "毒品", "嫖", "代练", "外挂", "私服", "刷钱",
    "法轮", "台独", "藏独", "疆独", "恐怖分子", "枪支", "炸弹",
]

# Named frame animations (frames "<name>_1.png" ... "<name>_<n>.png" on Image/Animation/<name>.plist).
ANIMATIONS = [
    ("loading", 8), ("Download", 8), ("matching", 8), ("star", 6),
    ("flicker", 8), ("RoleSkill", 6),
]
PROP_ANIMATION_FRAMES = 6
