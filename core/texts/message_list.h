// Every text the user sees, from the window and the command line alike, each
// once, as UTF-8: MESSAGE(name, text). Included by messages.h (and by the
// list of all texts in messages.cpp); no include guard on purpose. A text of
// several parts is an opening and a closing around a value.
// The refusals are followed by "\r\n" and the scene path.
MESSAGE(kAddedMessage, "物品已添加！")
// The scene file cannot be read (missing, empty, read-only or held elsewhere).
MESSAGE(kUnreadableSceneMessage, "无法读取场景文件（文件不存在、为空、只读或被其他程序占用），物品未添加：")
// The scene file has no DummeyObjects count line.
MESSAGE(kNoCountLineMessage, "场景文件中找不到 DummeyObjects 计数行，物品未添加：")
// The scene file holds a 0x00 or 0x1A byte; adding would lose what follows.
MESSAGE(kTerminatorMessage, "场景文件中含有 0x00 或 0x1A 字节，为免丢失其后的内容，物品未添加：")
// Another add (this program or the command line) kept the scene file past the wait.
MESSAGE(kBusyMessage, "场景文件正被另一个添加操作使用，物品未添加，请稍后重试：")
// Another program wrote the scene file between the read and the write.
MESSAGE(kChangedMeanwhileMessage, "场景文件在读取之后被其他程序修改，物品未添加，请重试：")
// The file would pass the largest size the tool reads.
MESSAGE(kTooLargeMessage, "场景文件将超过 2 GiB，物品未添加：")
// The writer lock could not be taken at all (not a wait that ran out); any change.
MESSAGE(kLockFailedMessage, "无法锁定场景文件以便写入，文件未做任何更改：")
// Writing the scene file failed; it keeps its old content.
MESSAGE(kWriteFailedMessage, "写入场景文件失败，文件保持原样，物品未添加：")

// A text box holds a character code page 936 cannot: "the input boxes hold
// characters GBK cannot represent; the object was not added."
MESSAGE(kNotGbkMessage, "输入框中含有 GBK 无法表示的字符，物品未添加。")

// The balloon on a coordinate box that refused a key or a paste.
MESSAGE(kRefusedKeyTitle, "不能接受的字符")
MESSAGE(kCoordinateKeysTip, "这里只能输入整数：数字和开头的负号。")

// The message box's title.
MESSAGE(kMessageBoxTitle, "信息：")
// The path chosen in the folder dialog holds a character GBK lacks; followed
// by "\r\n" and the path as chosen.
MESSAGE(kPathOutsideGbkMessage, "所选路径含有 GBK 无法表示的字符，游戏目录未更改：")

// A folder chosen in the dialog could not be written to the settings file;
// followed by "\r\n" and the settings file's path.
MESSAGE(kSettingsNotSavedMessage, "无法保存设置文件，下次启动时需要重新选择游戏目录：")

// The add went through but its backup could not be kept; the second line of
// the success message: "(could not keep the backup file " map id ".des.bak)".
MESSAGE(kNoBackupOpening, "（未能保存备份文件 ")
MESSAGE(kNoBackupClosing, ".des.bak）")

// Undo. Each is followed by "\r\n" and the scene file's full path.
// "The last add was undone:"
MESSAGE(kUndoneMessage, "已撤销上次添加：")
// The file no longer holds what the add wrote.
MESSAGE(kChangedSinceAddMessage, "场景文件在添加之后已被修改，无法撤销：")
// The same for any step, named: "场景文件在移动之后已被修改，无法撤销：".
MESSAGE(kChangedSinceStepOpening, "场景文件在")
MESSAGE(kChangedSinceStepClosing, "之后已被修改，无法撤销：")
// The undo item, greyed once the window saw the file changed: "撤销移动：场景文件在移动之后已被修改".
MESSAGE(kChangedSinceCaptionClosing, "之后已被修改")
// The map a step was made on, after what it changed: "3 个物品（钟乳洞）".
MESSAGE(kStepMapOpening, "（")
MESSAGE(kStepMapClosing, "）")
// Asked before an undo on a map other than the one shown:
// "将撤销钟乳洞上的移动，当前显示的是秦皇陵。继续吗？"
MESSAGE(kUndoOtherMapOpening, "将撤销")
MESSAGE(kUndoOtherMapOn, "上的")
MESSAGE(kUndoOtherMapShown, "，当前显示的是")
MESSAGE(kUndoOtherMapClosing, "。继续吗？")
// The unreadable-file message, ending "cannot undo" instead of "not added".
MESSAGE(kUnreadableForUndoMessage, "无法读取场景文件（文件不存在、为空、只读或被其他程序占用），无法撤销：")
MESSAGE(kBusyForUndoMessage, "场景文件正被另一个添加操作使用，未能撤销，请稍后重试：")
MESSAGE(kChangedMeanwhileForUndoMessage, "场景文件在读取之后被其他程序修改，未能撤销，请重试：")
// Writing the undo failed; the file keeps what it holds.
MESSAGE(kUndoWriteFailedMessage, "写入场景文件失败，文件保持原样，未能撤销：")


// Taking objects out of a scene file (adder-cli remove; the objects window). Each refusal is followed by a line break and the path.
// The objects were taken out.
MESSAGE(kRemovedMessage, "物品已删除！")
// A line that does not start a closed object block: opening, the line, closing.
MESSAGE(kNotAnObjectOpening, "第 ")
MESSAGE(kNotAnObjectClosing, " 行不是完整物品块的开头，未删除任何物品：")
// No count line an add would raise.
MESSAGE(kUnusualCountLineMessage, "场景文件中找不到添加物品时会改写的 DummeyObjects 计数行，未删除任何物品：")
// The count line's number is lower than the objects to take out.
MESSAGE(kCountBelowRemovedMessage, "场景文件的 DummeyObjects 计数小于要删除的物品数，未删除任何物品：")
MESSAGE(kUnreadableForRemoveMessage, "无法读取场景文件（文件不存在、为空、只读或被其他程序占用），未删除任何物品：")
MESSAGE(kTerminatorForRemoveMessage, "场景文件中含有 0x00 或 0x1A 字节，为免丢失其后的内容，未删除任何物品：")
MESSAGE(kBusyForRemoveMessage, "场景文件正被另一个操作使用，未删除任何物品，请稍后重试：")
MESSAGE(kChangedMeanwhileForRemoveMessage, "场景文件在读取之后被其他程序修改，未删除任何物品，请重试：")
MESSAGE(kWriteFailedForRemoveMessage, "写入场景文件失败，文件保持原样，未删除任何物品：")

// Changing placed objects (adder-cli edit, duplicate; remove by line).
// The lines were read from another version of the file; followed by the path.
MESSAGE(kNotTheFileSeenMessage, "场景文件在读取行号之后已被修改，未做任何更改，请重新读取后再试：")
// A line that does not start a closed object block: kLineOpening, the line, this.
MESSAGE(kNotAnObjectForChangeClosing, " 行不是完整物品块的开头，未做任何更改：")
// Why an object cannot take the change: "Line N: ", one of these, then the closing.
MESSAGE(kBadTextForChange, "名称或模型含有换行、0x00 或 0x1A 字节")
MESSAGE(kNoModelForChange, "物品没有 model= 行，无法更改模型")
MESSAGE(kBadNumberForChange, "坐标或偏移不是数（整数或小数，可带前导“-”）")
MESSAGE(kNoPositionForChange, "物品没有三个数的 Position: 行，无法移动")
MESSAGE(kBeyondRangeForChange, "坐标将超出 -2147483647 到 2147483647")
MESSAGE(kNoOrientationForChange, "物品没有四个数的 Quaternion: 行，无法设定朝向")
MESSAGE(kNamedTwiceForChange, "同一物品给了两次不同的更改")
MESSAGE(kTiltedForChange, "物品不是直立的（Quaternion 的 x、z 不为零），无法按角度转动")
MESSAGE(kObjectChangeClosing, "，未做任何更改：")
// A change to placed objects (edit, move, turn, copies) that could not be
// made; each followed by the path.
MESSAGE(kUnreadableForChangeMessage, "无法读取场景文件（文件不存在、为空、只读或被其他程序占用），未做任何更改：")
MESSAGE(kNoCountLineForChangeMessage, "场景文件中找不到 DummeyObjects 计数行，未做任何更改：")
MESSAGE(kTerminatorForChangeMessage, "场景文件中含有 0x00 或 0x1A 字节，为免丢失其后的内容，未做任何更改：")
MESSAGE(kBusyForChangeMessage, "场景文件正被另一个写入操作使用，未做任何更改，请稍后重试：")
MESSAGE(kChangedMeanwhileForChangeMessage, "场景文件在读取之后被其他程序修改，未做任何更改，请重试：")
MESSAGE(kTooLargeForChangeMessage, "场景文件将超过 2 GiB，未做任何更改：")
MESSAGE(kWriteFailedForChangeMessage, "写入场景文件失败，文件保持原样，未做任何更改：")
// The objects window's boxes holding a character GBK cannot.
MESSAGE(kNotGbkForChangeMessage, "输入框中含有 GBK 无法表示的字符，未做任何更改。")
// The change went through; followed by the path.
MESSAGE(kChangedObjectsMessage, "物品已更改：")
// A dry run of edit or duplicate; followed by the path.
MESSAGE(kDryRunChangeOpening, "检查通过，未写入：")
MESSAGE(kDuplicatedMessage, "物品已复制：")
// apply with a table that matches the file.
MESSAGE(kNothingToApplyMessage, "表格与场景文件一致，未做任何更改。")

// What the object reader found wrong in a scene file, each said with its line.
// "Line N: ": opening, the line, closing.
MESSAGE(kLineOpening, "第 ")
MESSAGE(kLineClosing, " 行：")
MESSAGE(kObjectWithoutBraceProblem, "Object 行之后不是“{”，不算作物品")
MESSAGE(kUnclosedBlockProblem, "物品块直到文件末尾都没有闭合，不算作物品")
MESSAGE(kNoPositionProblem, "物品没有 Position: 行")
MESSAGE(kBadPositionProblem, "物品的 Position: 不是三个数")
MESSAGE(kNoModelProblem, "物品没有 model= 行")
MESSAGE(kNoCountLineProblem, "找不到 DummeyObjects 计数行")
MESSAGE(kTerminatorByteProblem, "含有 0x00 或 0x1A 字节，添加时会丢失其后的内容")
// The count line's number differs: opening, the count, middle, the objects found, closing.
MESSAGE(kCountMismatchOpening, "计数行为 ")
MESSAGE(kCountMismatchMiddle, "，文件中却有 ")
MESSAGE(kCountMismatchClosing, " 个物品")
// adder-cli list --csv in UTF-8, after "Line N: ".
MESSAGE(kNotGbkForCsvMessage, "物品名称或模型含有不是 GBK 的字节，无法写成 UTF-8 表格（可加 --encoding gbk 原样写出）")
MESSAGE(kNoProblemsMessage, "没有发现问题")

// A map's scene file, as the command line lists it.
MESSAGE(kFileMissingState, "文件不存在")
MESSAGE(kFileUnreadableState, "无法读取（只读或被其他程序占用）")
MESSAGE(kFileCutState, "含有 0x00 或 0x1A 字节，不能添加")
MESSAGE(kFileEmptyState, "文件为空")
MESSAGE(kNoCountLineState, "没有 DummeyObjects 计数行")
// Followed by the game folder, then kGiveGameFolderHint on a line of its own.
MESSAGE(kNoUsableSceneMessage, "游戏目录下没有可用的场景文件：")
MESSAGE(kGiveGameFolderHint, "请用 --game 指定游戏目录，或先在窗口中点“岚锋目录”选择游戏目录。")

// The command line's arguments.
// Followed by what is wrong, then the usage.
MESSAGE(kWrongUsageOpening, "用法错误：")
// After a usage error's reason and the command's usage lines.
MESSAGE(kUsageOpening, "用法：\n")
MESSAGE(kFullUsageLine, "完整用法：adder-cli --help")
MESSAGE(kNotUtf8ArgumentMessage, "参数不是 UTF-8 文本")
MESSAGE(kNoCommandMessage, "缺少命令（maps、preview、add、list、check、remove、restore、edit、duplicate、apply、history、revert、find、replace、copy 或 move）")
// Followed by the option.
MESSAGE(kMissingOption, "缺少 ")
// After an option given as the last argument, or before another option.
MESSAGE(kMissingValueClosing, " 后面缺少值")
// Followed by the first argument not understood.
MESSAGE(kUnknownArgument, "无法识别的参数：")
MESSAGE(kArgumentsNotUnderstood, "参数无法识别，请对照下面的用法")
// After the option.
MESSAGE(kNotWithFrom, " 不能与 --from 同用")
// Followed by its path.
MESSAGE(kSettingsUnreadableMessage, "无法读取设置文件：")
// Followed by the folder as given.
MESSAGE(kFolderNotGbkMessage, "游戏目录含有 GBK 无法表示的字符：")
// Followed by the map as given.
MESSAGE(kNoSuchMapMessage, "没有这张地图：")
MESSAGE(kBadEncodingOption, "--encoding 只能是 utf-8 或 gbk")
MESSAGE(kEncodingOnlyWithTable, "--encoding 只用于 --from 或 --csv")
// Followed by the line.
MESSAGE(kLineTwiceMessage, "同一行给了两次：")
// After the line twice: "（另见表格第 N 行）", the row that named it first.
MESSAGE(kLineTwiceAlsoOpening, "（另见表格第 ")
MESSAGE(kLineTwiceAlsoClosing, " 行）")
// Followed by the value.
MESSAGE(kBadLineMessage, "--line 须为正整数：")
// Followed by the value.
MESSAGE(kBadDigestMessage, "--if-digest 须为 32 位十六进制数：")
// A table's digest cell: not a digest, or not the one of the rows before it.
MESSAGE(kBadMapDigestCellMessage, "digest 须为 32 位十六进制数，同一张地图的各行须相同（表格应来自同一次 find --csv 或 list --csv）：")
MESSAGE(kBadDigestCellMessage, "digest 须为同一个 32 位十六进制数（表格应来自同一次 list --csv）：")
// apply of a table whose digest column names another version of the file;
// followed by the digest the file has now, then the path.
MESSAGE(kStaleTableOpening, "表格不是从场景文件现在的内容导出的（行号可能已变），未做任何更改，请重新导出表格。文件现在的摘要：")
// Followed by the value.
MESSAGE(kBadByMessage, "--by 须为用逗号隔开的三个坐标（如 1,0,-2.5）：")
// Followed by the option and its value.
MESSAGE(kBadAngleMessage, "角度须为数（度）：")
MESSAGE(kByWithCoordinates, "--by 不能与 --x、--y、--z 同用")
MESSAGE(kYawWithTurn, "--yaw 不能与 --turn 同用")
MESSAGE(kNoChangeGiven, "没有给出要更改的内容（--name、--x、--y、--z、--by、--model、--yaw 或 --turn）")
MESSAGE(kBadCopiesMessage, "--copies 须为 1 到 10000 的整数：")
MESSAGE(kAllThreeCoordinates, "--x、--y、--z 须三个都给出，且只能用于一个副本")
MESSAGE(kOneLineOnly, "duplicate 只能给一个 --line")
// An internal error; followed by what the program knows of it.
MESSAGE(kInternalErrorOpening, "出错了：")

// Fields of an object given on the command line or in a table.
MESSAGE(kNotUtf8Field, "不是有效的 UTF-8 文本")
MESSAGE(kNotGbkField, "不是有效的 GBK 文本")
// Opening, the character (UTF-8), closing.
MESSAGE(kNotInGbkOpening, "含有 GBK 无法表示的字符“")
MESSAGE(kNotInGbkClosing, "”")
// After the field's name.
MESSAGE(kNotACoordinate, " 不是坐标（整数或小数，可带前导“-”）")
// After the field's name and its value.
MESSAGE(kCoordinateBeyondRange, " 超出坐标范围（-2147483647 到 2147483647）")
MESSAGE(kNameNotOneLine, "name 含有换行或控制字符")
MESSAGE(kModelNotOneLine, "model 含有换行或控制字符")

// A table of objects (add --from).
// Followed by the table's path.
MESSAGE(kTableUnreadableMessage, "无法读取表格：")
// "Table line N: ": opening, the line, closing.
MESSAGE(kTableLineOpening, "表格第 ")
MESSAGE(kTableLineClosing, " 行：")
// Opening, the encoding, closing, the path.
MESSAGE(kTableMarkOpening, "表格开头的字节顺序标记表明它是 ")
MESSAGE(kTableMarkClosing, " 编码，与 --encoding 不符：")
MESSAGE(kTableNotUtf16Message, "表格不是有效的 UTF-16 文本：")
// Followed by a line break, the path, and the first line that reads differently, both ways.
MESSAGE(kTableAmbiguousMessage, "无法确定表格的编码（可读作 UTF-8，也可读作 GBK）。请加 --encoding utf-8 或 --encoding gbk，或把表格存为带 BOM 的 UTF-8：")
MESSAGE(kReadAsUtf8, "  读作 UTF-8：")
MESSAGE(kReadAsGbk, "  读作 GBK：  ")
MESSAGE(kTableNeitherMessage, "表格既不是 UTF-8 也不是 GBK 编码：")
MESSAGE(kTableCommaHint, "表格须以逗号分隔（第 1 行只有一列，其中含有分号或制表符）")
MESSAGE(kTooFewColumns, "列数少于表头")
MESSAGE(kTooManyColumns, "列数多于表头")
MESSAGE(kQuoteNotClosed, "引号没有闭合（一个格子不能跨行）")
MESSAGE(kLineTooLong, "这一行太长")
// After the first 20 bad rows: opening, how many more, closing.
MESSAGE(kMoreBadRowsOpening, "另有 ")
MESSAGE(kMoreBadRowsClosing, " 行有误")
MESSAGE(kTableEmptyMessage, "表格是空的：第一行应为列名 name,x,y,z,model")
// Followed by the column's name.
MESSAGE(kMissingColumn, "表格第 1 行：缺少列 ")
// Followed by the column's name.
MESSAGE(kDuplicatedColumn, "表格第 1 行：列名重复 ")
// Followed by the reader's own words.
MESSAGE(kTableBrokenMessage, "表格无法读取：")
// A dry run: opening, how many, middle, the path.
MESSAGE(kDryRunOpening, "检查通过，未写入：将添加 ")
MESSAGE(kDryRunMiddle, " 个物品到 ")
// A dry run of remove: opening, the path, middle, how many, closing; the objects follow.
MESSAGE(kRemoveDryRunOpening, "检查通过，未写入：将从 ")
MESSAGE(kRemoveDryRunMiddle, " 删除 ")
MESSAGE(kRemoveDryRunClosing, " 个物品：")
// A dry run of a table: each row's name as read ("Table line N: " before it).
MESSAGE(kRowReadAs, "名称读作 ")
// Followed by the columns' names, as the table gives them.
MESSAGE(kIgnoredColumns, "表格中这些列不会写入：")
MESSAGE(kEmptyTableMessage, "表格中没有物品，场景文件未改动。")

// The command line's usage, as --help and wrong usage show it.
MESSAGE(kCliUsage,
    "用法：\n"
    "  adder-cli maps    [--game 游戏目录] [--json]\n"
    "  adder-cli diff    旧文件 新文件 [--json]\n"
    "  adder-cli diff    [--game 游戏目录] --map 地图 --from 版本号 [--to 版本号] [--json]\n"
    "  adder-cli merge   共同版本 我方 对方 [-o 输出] [--json]\n"
    "  adder-cli preview --name 名称 --x X --y Y --z Z --model 模型\n"
    "  adder-cli add     [--game 游戏目录] --map 地图 --name 名称 --x X --y Y --z Z --model 模型 [--json]\n"
    "  adder-cli add     [--game 游戏目录] --map 地图 --from 表格.csv [--encoding utf-8|gbk] [--dry-run] [--json]\n"
    "  adder-cli add     [--game 游戏目录] --from 有 map 列的表格.csv [--encoding utf-8|gbk] [--dry-run] [--json]\n"
    "  adder-cli list    [--game 游戏目录] --map 地图 [--json | --csv [--encoding utf-8|gbk]]\n"
    "  adder-cli check   [--game 游戏目录] [--map 地图] [--json] [--strict]\n"
    "  adder-cli check   [--game 游戏目录] --map 地图 --fix 种类 [--fix 种类 ...] [--dry-run]\n"
    "  adder-cli remove  [--game 游戏目录] --map 地图 --line 行号 [--line 行号 ...] [--if-digest 摘要] [--dry-run]\n"
    "  adder-cli remove  [--game 游戏目录] --from 表格.csv [--encoding utf-8|gbk] [--dry-run]\n"
    "  adder-cli restore [--game 游戏目录] --map 地图 [--dry-run]\n"
    "  adder-cli history [--game 游戏目录] --map 地图 [--keep-days 天数] [--json]\n"
    "  adder-cli revert  [--game 游戏目录] --map 地图 --to 版本号 [--dry-run] [--json]\n"
    "  adder-cli revert  [--game 游戏目录] --change 更改编号 [--dry-run] [--json]\n"
    "  adder-cli edit    [--game 游戏目录] --map 地图 --line 行号 [--line 行号 ...] [--name 名称] [--x X] [--y Y] [--z Z]\n"
    "                    [--by DX,DY,DZ] [--model 模型] [--yaw 度 | --turn 度] [--if-digest 摘要] [--dry-run] [--json]\n"
    "  adder-cli duplicate [--game 游戏目录] --map 地图 --line 行号 [--copies K] [--by DX,DY,DZ | --x X --y Y --z Z]\n"
    "                    [--turn 度] [--name 名称] [--if-digest 摘要] [--dry-run] [--json]\n"
    "  adder-cli apply   [--game 游戏目录] --map 地图 --from 表格.csv [--encoding utf-8|gbk] [--if-digest 摘要] [--dry-run] [--json]\n"
    "  adder-cli apply   [--game 游戏目录] --from 有 map 列的表格.csv [--encoding utf-8|gbk] [--dry-run]\n"
    "  adder-cli find    [--game 游戏目录] [--map 地图 ...] [--name 样式] [--model 样式] [--box X1,Y1,Z1,X2,Y2,Z2]\n"
    "                    [--kind 种类] [--case] [--json | --csv [--encoding utf-8|gbk]]\n"
    "  adder-cli replace [--game 游戏目录] [--map 地图 ...] --model 样式 --to 新模型 [--name 样式] [--box …]\n"
    "                    [--kind 种类] [--case] [--dry-run] [--json]\n"
    "  adder-cli copy    [--game 游戏目录] --map 地图 --line 行号 [--line 行号 ...] --to-map 地图 [--by DX,DY,DZ]\n"
    "                    [--if-digest 摘要] [--dry-run] [--json]\n"
    "  adder-cli move    （参数与 copy 相同）\n"
    "  adder-cli --help | --version\n"
    "\n"
    "maps     列出 22 张地图：编号、名称、编号名、场景文件路径、物品数（或文件为何不能用）；--json 输出 JSON。\n"
    "preview  显示物品条目，与窗口中的预览相同。\n"
    "add      把物品添加到地图的场景文件，计数加一，输出新的物品数；原文件保存为 snNN.des.bak。\n"
    "         --from 一次添加表格中的每一行（一次写入）；有一行不对就什么也不写，并列出每个有误的行。\n"
    "         --dry-run 只检查，不写入：列出每一行读到的名称和不会写入的列，输出将达到的物品数。\n"
    "         --json 以 JSON 输出结果。表格有 map 列时不给 --map：各行加到所写的地图，所列地图作为一次更改；\n"
    "         有 digest 列时，地图已变就拒绝（find --csv 导出后又改过地图）。\n"
    "list     列出地图中的物品：序号、名称、X、Y、Z、模型、所在行；--json 输出 JSON（含文件摘要、朝向和发现的问题）；\n"
    "         --csv 输出 add --from 能读的表格（含朝向 yaw 与行号 line 两列；默认带 BOM 的 UTF-8，--encoding gbk 则为 GBK）。\n"
    "check    检查地图（不给 --map 则检查全部 22 张）：计数行、物品块、Position 与 model；有问题时退出状态为 1。\n"
    "         另有提示：重合的物品（doubled，除名称与坐标外逐字节相同）、重叠的物品（overlap，模型相同而朝向或内容不同）、\n"
    "         模型名前后有空格（model-spacing）、模型名大小写与常用写法不同\n"
    "         （model-case）、远离其他物品（stray）、Quaternion 不是旋转（orientation）、名称或模型为空（empty-field）；\n"
    "         提示不影响退出状态，除非给出 --strict。--fix 修复所给种类（doubled 删除后一个、model-spacing 去掉空格、\n"
    "         model-case 改为常用写法、count-mismatch 改正计数行），一次写入，原文件保存为 snNN.des.bak。\n"
    "remove   删除从所给行开始的物品块，计数相应减少，一次写入；原文件保存为 snNN.des.bak。\n"
    "         --dry-run 只列出将删除的物品，不写入。--from 读 map、line 两列（如 find --csv 导出的表格），\n"
    "         所列地图作为一次更改：有一行不对就一张地图也不写；有 digest 列时，地图已变就拒绝。\n"
    "restore  用备份 snNN.des.bak 恢复场景文件，被替换的内容成为新的备份（再恢复一次即可换回）。\n"
    "         --dry-run 只列出恢复将带回、去掉和改回的物品及前后的物品数，不写入。\n"
    "history  列出地图的历史版本（新的在前）：版本号、时间、做了什么、物品数、大小，标出当前版本；\n"
    "         历史保存在 snNN\\snNN.des.history 文件夹中。--keep-days 更改保留天数（默认 90，最新 20 个总是保留）。\n"
    "find     在所有地图（或 --map 所给的地图）中查找物品，列出地图、名称、X、Y、Z、模型、朝向、行号：\n"
    "         --name、--model 为样式（* 代表任意多个字符，? 代表一个字符，一个汉字算一个；不区分字母大小写，除非给出 --case）；\n"
    "         --box 只要位置在两个角之间的物品（含边界）；--kind 只要 check 发现该种提示的物品（如 doubled）。\n"
    "         --csv 输出表格（map 列在前，含 digest 列）；--json 输出 JSON。找到的个数和不能读的地图写在标准错误上。\n"
    "replace  把找到的物品（条件与 find 相同）的模型改为新模型，只改 model= 之后的字节；所有地图一次完成：\n"
    "         先检查每张地图，有一张不能改就一张也不写；写到一半失败时，已写入的地图改回原样。\n"
    "         每张地图的历史记下“替换模型：旧 → 新（N 张地图）”。--dry-run 只列出将改的个数，不写入。\n"
    "         涉及几张地图的更改（replace、copy、move 和有 map 列的表格）有一个更改编号，写在标准错误上、\n"
    "         history 的各版本后和 --json 的 change 中；revert --change 编号 把它在每张地图上一并撤回。\n"
    "copy     把从所给行开始的物品块逐字节追加到 --to-map 的地图（计数相应增加），--by 平移；move 同时从原地图删除，\n"
    "         两张地图作为一次更改：有一张不能改就都不写。输出两张地图的新物品数。\n"
    "revert   把场景文件写回历史中的某个版本（逐字节相同，原文件保存为 snNN.des.bak）；这本身也成为一个新版本。\n"
    "         --dry-run 只列出将带回、去掉和改回的物品，不写入。--change 编号 撤回一次涉及几张地图的更改：\n"
    "         每张地图写回更改之前的版本；有一张地图在更改之后又被修改过，就一张也不写，并列出这些地图。\n"
    "例：adder-cli find --model lamp_old.mdl（看用在哪里）→ adder-cli replace --model lamp_old.mdl --to lamp.mdl\n"
    "    （每张地图一并改好，显示更改编号）→ adder-cli revert --change 编号（需要时一并改回）。\n"
    "edit     更改从所给行开始的物品（可一次多个）：只改所给的字段，其余字节原样不动；--by 按偏移移动（精确的十进制加法），\n"
    "         --yaw 设定朝向、--turn 在原朝向上转动（度，绕 Y 轴）。\n"
    "duplicate 把物品块原样复制 K 份追加到文件末尾，计数加 K；第 i 份移动 i 倍的 --by、转动 i 倍的 --turn。\n"
    "apply    按表格更改物品：line 列为物品所在行，另有 name、x、y、z、model、yaw 任意几列；空格子不改，\n"
    "         与文件相同的值不写（数按数值比较）；所以 list --csv 导出、在表格软件中改几格、再 apply，只写改过的格子。\n"
    "         行号会随增删而变：list --csv 导出的 digest 列记下导出时的文件，文件已变时 apply 拒绝整张表格，\n"
    "         以免改到别的物品；没有 digest 列的表格照样应用，请确保导出之后文件未变。\n"
    "--if-digest 只在场景文件的摘要（list --json 的 digest）仍是所给值时才写入（edit、duplicate、remove、apply、copy、move）。\n"
    "\n"
    "地图：编号 1-22、编号名（如 sn03）或列表中的名称（如 一线天）。\n"
    "游戏目录：默认为程序旁设置文件中的目录，与窗口相同；本程序从不修改设置文件。\n"
    "坐标：整数或小数，可带前导“-”（如 12、-4、88.5），不超出 -2147483647 到 2147483647；\n"
    "      整数按窗口的方式规整，小数原样写入。\n"
    "表格：以逗号分隔，第一行为列名 name,x,y,z,model（顺序、大小写不限，其他列不写入），引号按 RFC 4180，\n"
    "      一个带引号的格子不能跨行。编码：带 BOM 的 UTF-8 或 UTF-16，或 --encoding 指定；否则，\n"
    "      是有效的 UTF-8 就按 UTF-8 读，除非它按 UTF-8 读没有汉字、按 GBK 读却有汉字（这时拒绝，\n"
    "      请用 --encoding 指明）；不是有效的 UTF-8 时按 GBK 读。读法请先用 --dry-run 查看。\n"
    "退出状态：0 完成；1 因文件或表格被拒绝（未写入任何内容；check 发现问题）；\n"
    "          2 用法错误（含参数值不对，未写入任何内容）；\n"
    "          3 内部错误或输出无法写出（此时场景文件可能已写入：用 adder-cli maps 查看物品数）。\n")

MESSAGE(kJsonWithCsvMessage, "--json 不能与 --csv 同用")

// The columns of a map's objects, in the objects window and adder-cli list.
MESSAGE(kNumberColumn, "序号")
MESSAGE(kNameColumn, "名称")
MESSAGE(kModelColumn, "模型")
MESSAGE(kYawColumn, "朝向")
MESSAGE(kLineColumn, "行")

// The window: coordinates, load-time hints, undo and restore.
// An add with a coordinate box empty or holding only "-".
MESSAGE(kIncompleteCoordinatesMessage, "坐标不完整：X、Y、Z 都须填写整数，物品未添加。")
// Shown in the preview when no game folder is set and no scene file is found.
MESSAGE(kNoGameFolderHint, "请点击“岚锋目录”按钮，选择游戏文件夹中的 Zarvok.exe。\r\n"
                           "选好地图后按 F2，可在物品一览中查看、移动、转向和复制物品；"
                           "按 Ctrl+H 看这张地图的历史版本。")
// The undo menu item: opening, what it takes back, closing.
MESSAGE(kUndoAddCaption, "撤销添加：")
MESSAGE(kUndoRestoreCaption, "撤销恢复：")
MESSAGE(kUndoRemoveCaption, "撤销删除：")
MESSAGE(kUndoMoveCaption, "撤销移动：")
MESSAGE(kUndoEditCaption, "撤销修改：")
MESSAGE(kUndoDuplicateCaption, "撤销复制：")
MESSAGE(kUndoTurnCaption, "撤销转向：")
// "(&U)\tCtrl+Z"
MESSAGE(kUndoCaptionClosing, "(&U)\tCtrl+Z")
// The undo menu item with nothing to take back.
MESSAGE(kUndoPlainCaption, "撤销上次添加(&U)\tCtrl+Z")
// After a refused undo, below its reason.
MESSAGE(kDropUndoQuestion, "是否放弃撤销这一项？放弃后可以继续撤销更早的添加。")
// An undone restore, followed by the path.
MESSAGE(kUndoneRestoreMessage, "已撤销恢复：")
// An undone removal, followed by the path.
MESSAGE(kUndoneRemoveMessage, "已撤销删除：")
// Undone changes from the objects window, followed by the path.
MESSAGE(kUndoneMoveMessage, "已撤销移动：")
MESSAGE(kUndoneEditMessage, "已撤销修改：")
MESSAGE(kUndoneDuplicateMessage, "已撤销复制：")
MESSAGE(kUndoneTurnMessage, "已撤销转向：")
// Several objects in an undo item: the number before it.
MESSAGE(kObjectsSubjectClosing, " 个物品")
// A row of copies in an undo item: before their number.
MESSAGE(kCopiesTimes, " ×")
// A change from the objects window to a file that is no longer the one it read.
MESSAGE(kFileChangedElsewhereMessage, "场景文件已在别处修改，列表已重新读取，请重新选择后再改。")
// The system menu item.
MESSAGE(kRestoreMenuText, "从备份恢复当前地图(&R)…")
// Followed by the scene's path and the backup's time.
MESSAGE(kRestoreQuestion, "是否用备份恢复这张地图的场景文件？")
// Before the backup's time.
MESSAGE(kBackupTimeOpening, "备份时间：")
// Followed by the path.
MESSAGE(kRestoredMessage, "已从备份恢复：")
// Followed by the backup's path.
MESSAGE(kNoBackupFileMessage, "这张地图没有备份文件，无法恢复：")
// Followed by the backup's path.
MESSAGE(kBackupUnreadableMessage, "无法读取备份文件，未恢复：")
MESSAGE(kBusyForRestoreMessage, "场景文件正被另一个操作使用，未恢复，请稍后重试：")
MESSAGE(kChangedMeanwhileForRestoreMessage, "场景文件在读取之后被其他程序修改，未恢复，请重试：")
MESSAGE(kWriteFailedForRestoreMessage, "写入场景文件失败，文件保持原样，未恢复：")

// The map's history. What made a version, before the objects it concerns.
MESSAGE(kAddVerb, "添加")
MESSAGE(kEditVerb, "修改")
MESSAGE(kMoveVerb, "移动")
MESSAGE(kTurnVerb, "转向")
MESSAGE(kDuplicateVerb, "复制")
MESSAGE(kRemoveVerb, "删除")
MESSAGE(kRestoreVerb, "从备份恢复")
MESSAGE(kRevertVerb, "回到版本")
MESSAGE(kUndoVerb, "撤销")
// A version the tool found: the file before its first change, or as another program left it.
MESSAGE(kFirstFoundWhat, "本工具首次修改前的文件")
MESSAGE(kOutsideFoundWhat, "其他程序修改后的文件")
// When a version was made: "今天 14:03", "昨天 14:03", "12月3日 14:03".
MESSAGE(kTodayWord, "今天")
MESSAGE(kYesterdayWord, "昨天")
MESSAGE(kMonthWord, "月")
MESSAGE(kDayWord, "日")
// Followed by "\r\n" and the path (and the system's reason).
MESSAGE(kHistoryFailedMessage, "无法写入这张地图的历史版本，场景文件保持原样，未做任何更改：")
MESSAGE(kNoSuchVersionMessage, "历史中没有这个版本，未做任何更改：")
MESSAGE(kChangedSinceChangeMessage, "场景文件在这次更改之后已被修改，无法撤回：")
MESSAGE(kChangeNotInHistoryMessage, "这张地图的历史中已没有这次更改，无法撤回：")
MESSAGE(kVersionLostMessage, "这个版本已无法准确重建（历史文件缺失或已被改动），未做任何更改：")

// How a backup or an older version differs from the file, in the question
// before it is written back: each list is followed by the number, " 个物品："
// and the first ten names.
MESSAGE(kDifferenceBringsBack, "将带回 ")
MESSAGE(kDifferenceTakesAway, "将去掉 ")
MESSAGE(kDifferenceChangesBack, "将改回 ")
MESSAGE(kDifferenceObjectsOpening, " 个物品：")
MESSAGE(kNamesSeparator, "、")
MESSAGE(kDifferenceNothing, "物品没有不同（只有其他行不同）")
// "物品数：现在 12，之后 10"
MESSAGE(kDifferenceCountNow, "物品数：现在 ")
MESSAGE(kDifferenceCountThen, "，之后 ")
MESSAGE(kNoCountWord, "无")

// adder-cli history and revert, and the history window.
// "历史版本（保留 90 天内的版本；最新 20 个总是保留）：" and the path.
MESSAGE(kHistoryHeadingOpening, "历史版本（保留 ")
MESSAGE(kHistoryHeadingClosing, " 天内的版本；最新 20 个总是保留）：")
MESSAGE(kCurrentVersionMarker, "当前")
// The history window's first row when another program changed the file
// since the last version recorded: kept as a version at the next change.
// Going back also takes away what another program saved since the last
// version: "以及其他程序在 17:20 所做的更改（写回前保存为版本 61，可以再回到它）".
MESSAGE(kRevertOutsideOpening, "以及其他程序在 ")
MESSAGE(kRevertOutsideMiddle, " 所做的更改（写回前保存为版本 ")
MESSAGE(kRevertOutsideClosing, "，可以再回到它）")
MESSAGE(kChangedElsewhereRow, "其他程序所做的更改（下次更改时保存为版本）")
MESSAGE(kLostVersionMarker, "已无法重建")
MESSAGE(kNoHistoryMessage, "这张地图还没有历史版本（本工具第一次修改它时开始记录）：")
MESSAGE(kCountWord, "物品数 ")
MESSAGE(kSizeWord, "大小 ")
// "已回到版本 12：" and the path.
MESSAGE(kRevertedOpening, "已回到版本 ")
MESSAGE(kRevertDryRunOpening, "（只检查，未写入）回到版本 ")
MESSAGE(kColonClosing, "：")
MESSAGE(kRevertUnchangedMessage, "场景文件已是这个版本，未写入：")
MESSAGE(kRestoreDryRunOpening, "（只检查，未写入）用备份恢复：")
MESSAGE(kBadVersionId, "--to 须为历史中的版本号（正整数）：")
// adder-cli revert --change: a change across maps taken back by its id.
MESSAGE(kChangeWord, "更改 ")
MESSAGE(kBadChangeId, "--change 须为 8 位十六进制的更改编号（adder-cli history 在版本后列出）：")
MESSAGE(kChangeAloneMessage, "--change 不与 --map、--to 同用：更改涉及的地图由各地图的历史记录")
MESSAGE(kNoSuchChangeOpening, "22 张地图的历史中都没有更改 ")
MESSAGE(kNoSuchChangeClosing, "，未做任何更改。")
MESSAGE(kChangePartsLostOpening, "这次更改写了 ")
MESSAGE(kChangePartsLostMiddle, " 张地图，但只有 ")
MESSAGE(kChangePartsLostClosing, " 张地图的历史还记录着它（其余已按保留天数清理），无法整体撤回：")
// After a change across maps: "更改编号 3fa2b1c9（可用 adder-cli revert --change 3fa2b1c9 整体撤回）".
MESSAGE(kChangeIdOpening, "更改编号 ")
MESSAGE(kChangeIdMiddle, "（可用 adder-cli revert --change ")
MESSAGE(kChangeIdClosing, " 整体撤回）")
MESSAGE(kRevertedChangeOpening, "已撤回更改 ")
MESSAGE(kRevertChangeDryRunOpening, "（只检查，未写入）将撤回更改 ")
MESSAGE(kTakenBackAsOpening, "这次撤回本身也是一个更改，可再用 adder-cli revert --change 撤回：")
MESSAGE(kBadKeepDays, "--keep-days 须为 1 到 100000 之间的整数：")
MESSAGE(kKeepDaysNotStored, "无法保存保留天数：")

// Undo after a restart, from the map's history: the opening by kind, what,
// "（" when "）" and the closing; greyed with why when it cannot be done.
MESSAGE(kUndoRevertCaption, "撤销回到版本：")
MESSAGE(kWhenOpening, "（")
MESSAGE(kWhenClosing, "）")
// Between the map and the time in an undo named from the history: "（钟乳洞，昨天 14:03）".
MESSAGE(kMapWhenSeparator, "，")
MESSAGE(kUndoChangedElsewhereCaption, "撤销：场景文件已不是最后记录的版本(&U)\tCtrl+Z")
// An undone revert, followed by the path.
MESSAGE(kUndoneRevertMessage, "已撤销回到版本：")
// Another program saved the file while the question before going back was open.
MESSAGE(kRevertChangedMeanwhileMessage, "场景文件在询问之后已被其他程序修改，未回到该版本，请重新查看历史版本后再试：")
MESSAGE(kHistoryUndoChangedMessage, "场景文件已不是最后记录的版本（可能被其他程序修改），无法撤销：")
// The history window.
MESSAGE(kHistoryMenuText, "历史版本…(&H)\tCtrl+H")
MESSAGE(kHistoryTitle, "历史版本")
MESSAGE(kHistoryButton, "历史版本…")
MESSAGE(kRevertButton, "回到此版本(&B)")
MESSAGE(kCloseButton, "关闭")
MESSAGE(kKeepDaysLabel, "保留天数：")
MESSAGE(kKeepDaysNote, "天（最新 20 个版本总是保留）")
// A number of days the history window's box cannot take; followed by what was typed.
MESSAGE(kKeepDaysRangeMessage, "保留天数须为 1 到 100000 的整数，未更改：")
MESSAGE(kVersionColumn, "版本")
MESSAGE(kTimeColumn, "时间")
MESSAGE(kWhatColumn, "做了什么")
MESSAGE(kCountColumn, "物品数")
MESSAGE(kSizeColumn, "大小")
MESSAGE(kStateColumn, "状态")
// The question before going back: the version, what it undoes, how the objects differ, the path.
MESSAGE(kRevertQuestion, "是否把场景文件写回这个版本？")
MESSAGE(kVersionWord, "版本 ")
MESSAGE(kRevertUndoesOpening, "将撤销此后的 ")
MESSAGE(kRevertUndoesClosing, " 个更改：")
MESSAGE(kRevertUndoesNothing, "这是最新的版本，但场景文件已被其他程序修改：将撤销那些修改。")
MESSAGE(kMoreChangesOpening, "……另有 ")
MESSAGE(kMoreChangesClosing, " 个更改")

// Checks a map maker can act on: each warning's text, after the object's line.
// "与第 N 行的物品重合"
MESSAGE(kDoubledOpening, "与第 ")
MESSAGE(kDoubledClosing, " 行的物品重合")
// "与第 N 行的物品重叠（模型相同，朝向或其他内容不同）": kept, only shown.
MESSAGE(kOverlapClosing, " 行的物品重叠（模型相同，朝向或其他内容不同）")
MESSAGE(kModelSpacingWarning, "模型名前后有空格或制表符")
// Followed by the spelling used more often.
MESSAGE(kModelCaseWarning, "模型名只有大小写与其他地图中更常用的写法不同：")
MESSAGE(kStrayWarning, "坐标远在地图上其他物品之外")
MESSAGE(kOrientationWarning, "Quaternion 行不是表示旋转的四个数")
MESSAGE(kEmptyFieldWarning, "名称或模型为空")
// The severities, as the objects window's list and adder-cli check show them.
MESSAGE(kProblemSeverity, "问题")
MESSAGE(kWarningSeverity, "提示")
// A write that went through, and what the checks would say of what it wrote:
// "提示：与第 N 行的物品重合，可按 Ctrl+Z 撤销".
MESSAGE(kHintOpening, "提示：")
MESSAGE(kHintUndoClosing, "，可按 Ctrl+Z 撤销")
// "修复：删除重合 2 个、模型大小写 1 个、计数行": what a fix did, kind by kind.
MESSAGE(kFixVerbColon, "修复：")
MESSAGE(kFixedDoubledOpening, "删除重合 ")
MESSAGE(kFixedSpacingOpening, "模型名空格 ")
MESSAGE(kFixedCaseOpening, "模型大小写 ")
MESSAGE(kFixedObjectsClosing, " 个")
MESSAGE(kFixedCountLine, "计数行")
MESSAGE(kFixedListSeparator, "、")
MESSAGE(kUndoFixCaption, "撤销修复：")
MESSAGE(kUndoneFixMessage, "已撤销修复：")
// Copy and paste of objects in the objects window.
MESSAGE(kPasteVerb, "粘贴")
MESSAGE(kCutVerb, "剪切")
MESSAGE(kUndoPasteCaption, "撤销粘贴：")
MESSAGE(kUndonePasteMessage, "已撤销粘贴：")
MESSAGE(kUndoCutCaption, "撤销剪切：")
// A change across maps names itself whole: "撤销替换模型：lamp_old.mdl → lamp.mdl（3 张地图）".
MESSAGE(kUndoAcrossMapsCaption, "撤销")
MESSAGE(kUndoneAcrossMapsMessage, "已撤销")
// The find window.
MESSAGE(kFindWindowTitle, "查找物品")
MESSAGE(kFindMenuText, "查找物品…(&F)\tCtrl+F")
MESSAGE(kFindNameLabel, "名称")
MESSAGE(kFindModelLabel, "模型")
MESSAGE(kFindBoxLabel, "区域")
MESSAGE(kFindMapLabel, "地图")
MESSAGE(kFindAllMaps, "全部")
MESSAGE(kFindShownMap, "当前地图")
MESSAGE(kFindCaseBox, "大小写")
MESSAGE(kFindViewButton, "当前视图")
MESSAGE(kFindButton, "查找(&S)")
MESSAGE(kStopButton, "停止")
MESSAGE(kReplaceModelButton, "替换模型…(&R)")
MESSAGE(kRemoveFoundButton, "删除(&D)")
MESSAGE(kCopyFoundButton, "复制(&C)")
MESSAGE(kExportFoundButton, "导出表格…(&E)")
MESSAGE(kExportFileName, "查找结果.csv")
MESSAGE(kExportFilter, "表格 (*.csv)")
MESSAGE(kExportPathNotGbkMessage, "所选路径含有 GBK 无法表示的字符，表格未导出：")
MESSAGE(kExportFailedMessage, "无法写入表格（文件可能正被其他程序打开），表格未导出：")
MESSAGE(kExportNotGbkMessage, "物品名称或模型含有不是 GBK 的字节，无法写成 UTF-8 表格，表格未导出：")
MESSAGE(kExportedOpening, "已导出 ")
MESSAGE(kExportedClosing, " 个物品：")
// adder-cli merge: an object removed on one side and changed on the other.
MESSAGE(kMergeObjectThere, "原有")
MESSAGE(kMergeObjectChanged, "已更改")
MESSAGE(kMergeObjectRemoved, "已删除")
// adder-cli diff, one line per object: "第 120 行 lamp_2：移动 ΔX 2 ΔY 0 ΔZ -1；转向 0.0 → 90.0".
MESSAGE(kDiffLineOpening, "第 ")
MESSAGE(kDiffOldLineOpening, "原第 ")
MESSAGE(kDiffLineClosing, " 行")
MESSAGE(kDiffAdded, "添加")
MESSAGE(kDiffRemoved, "删除")
MESSAGE(kDiffMoved, "移动 ΔX ")
MESSAGE(kDiffMovedY, " ΔY ")
MESSAGE(kDiffMovedZ, " ΔZ ")
MESSAGE(kDiffTurned, "转向 ")
MESSAGE(kDiffRenamed, "改名 ")
MESSAGE(kDiffModel, "模型 ")
MESSAGE(kDiffOtherLines, "其他行已更改")
MESSAGE(kDiffOutside, "物品以外的文字已更改")
MESSAGE(kDiffCount, "物品数：")
MESSAGE(kDiffSeparator, "；")
MESSAGE(kDiffArrow, " → ")
// The objects window compares a version with the file: the list's columns,
// the line of what only the version has, the note above 结束比较.
MESSAGE(kComparedOldLine, "原 ")
MESSAGE(kComparedWhatColumn, "变化")
MESSAGE(kCompareButton, "比较…(&C)")
MESSAGE(kEndCompareButton, "结束比较")
MESSAGE(kComparingOpening, "版本 ")
MESSAGE(kComparingClosing, " 与现在")
MESSAGE(kComparedSame, "物品没有不同")
MESSAGE(kDiffNeedsFiles, "diff 需要两个文件（旧文件 新文件），或 --map 与 --from")
MESSAGE(kMergeNeedsFiles, "merge 需要三个文件：共同版本 我方 对方")
MESSAGE(kCompareUnreadableMessage, "无法读取文件：")
MESSAGE(kCompareTerminatorMessage, "文件中含有 0x00 或 0x1A 字节，无法比较或合并：")
MESSAGE(kMergeNoCountLineMessage, "文件中找不到 DummeyObjects 计数行，无法合并：")
MESSAGE(kMergeOutputNotWritten, "无法写入合并结果，未写入：")
MESSAGE(kVersionNotRebuilt, "无法取得这个版本（历史文件缺失或已被改动）：")
// adder-cli merge, on standard error for each conflict:
// "冲突：第 120 行 lamp_2 的位置：共同版本 …，我方 …，对方 …（保留了我方）".
MESSAGE(kConflictOpening, "冲突：第 ")
MESSAGE(kConflictOf, " 的")
MESSAGE(kConflictBase, "：共同版本 ")
MESSAGE(kConflictOurs, "，我方 ")
MESSAGE(kConflictTheirs, "，对方 ")
MESSAGE(kConflictClosing, "（保留了我方）")
MESSAGE(kConflictName, "名称")
MESSAGE(kConflictPosition, "位置")
MESSAGE(kConflictModel, "模型")
MESSAGE(kConflictTurn, "朝向")
MESSAGE(kConflictBlock, "行数")
MESSAGE(kConflictRemoved, "去留")
MESSAGE(kConflictHead, "文件开头")
MESSAGE(kConflictTail, "文件末尾")
MESSAGE(kMergeConflictsOpening, "合并有 ")
MESSAGE(kMergeConflictsClosing, " 处冲突，已保留我方，请用本工具检查后再提交：")
MESSAGE(kMergedMessage, "已合并：")
MESSAGE(kFindProgressOpening, "已查 ")
MESSAGE(kFindProgressMiddle, " / ")
MESSAGE(kFindProgressFound, " 张地图，找到 ")
MESSAGE(kFindProgressClosing, " 个")
MESSAGE(kFindBadBox, "区域须为六个数 X1,Y1,Z1,X2,Y2,Z2（两个角），或留空")
MESSAGE(kNewModelPrompt, "新模型：")
MESSAGE(kReplaceQuestionOpening, "将更改 ")
MESSAGE(kReplaceQuestionMiddle, " 张地图中的 ")
MESSAGE(kReplaceQuestionClosing, " 个物品。继续吗？")
MESSAGE(kRemoveFoundQuestion, "是否删除选中的物品？")
MESSAGE(kAcrossMapsPartsLostMessage, "这次更改涉及的地图中，有的历史已不再记录它（已按保留天数清理），无法整体撤销，未做任何更改。")
MESSAGE(kUndoneCutMessage, "已撤销剪切：")
MESSAGE(kNothingToPasteMessage, "剪贴板中没有物品块（“Object 名称”一行，其后是“{”到“}”的一块），未粘贴。")
MESSAGE(kPasteNotGbkMessage, "剪贴板中的文字含有 GBK 无法表示的字符，场景文件只能保存 GBK，未粘贴。")
MESSAGE(kPasteRefusedOpening, "无法粘贴（行号为剪贴板文字中的行）：")
// adder-cli check --fix: followed by the number of findings fixed and the path.
MESSAGE(kFixedOpening, "已修复 ")
MESSAGE(kFixedClosing, " 处：")
MESSAGE(kNothingToFixMessage, "没有可修复的项，未写入：")
MESSAGE(kFixDryRunOpening, "（只检查，未写入）将修复 ")
// What the history names a model replaced across maps: "替换模型：lamp_old.mdl → lamp.mdl（3 张地图）".
MESSAGE(kReplaceModelVerb, "替换模型：")
MESSAGE(kReplaceModelArrow, " → ")
MESSAGE(kReplaceModelMapsOpening, "（")
MESSAGE(kReplaceModelMapsClosing, " 张地图）")
// A part of a change across maps, as each map's history names it:
// "删除 lamp_2（共 3 张地图）", "添加 shop（复制自 sn03）", "删除 shop（移到 sn07）".
MESSAGE(kAcrossMapsOpening, "（共 ")
MESSAGE(kCopiedFromOpening, "（复制自 ")
MESSAGE(kMovedFromOpening, "（移自 ")
MESSAGE(kMovedToOpening, "（移到 ")
MESSAGE(kMapNoteClosing, "）")

// adder-cli replace: what it did, and a change across maps refused or put back.
MESSAGE(kReplacedOpening, "已替换 ")
MESSAGE(kReplaceDryRunOpening, "（只检查，未写入）将替换 ")
MESSAGE(kReplacedMiddle, " 个物品的模型（")
MESSAGE(kReplacedClosing, " 张地图）")
MESSAGE(kNoMapChangedMessage, "未对任何地图做更改。")
MESSAGE(kPutBackOpening, "已写入的地图已改回原样：")
MESSAGE(kNotPutBackOpening, "以下地图已写入但未能改回（可用 adder-cli revert 或“历史版本”写回）：")

// adder-cli remove --from: a table naming its maps, and what it did.
// adder-cli add --from a table with a map column.
MESSAGE(kAddedAcrossOpening, "已添加 ")
MESSAGE(kAddAcrossDryRunOpening, "（只检查，未写入）将添加 ")
MESSAGE(kMapColumnWithOptions, "表格有 map 列时，不要再给 --map、--line 或 --if-digest（digest 列守护各地图）")
MESSAGE(kRemovedAcrossOpening, "已删除 ")
MESSAGE(kRemoveAcrossDryRunOpening, "（只检查，未写入）将删除 ")
MESSAGE(kObjectsOnMapsMiddle, " 个物品（")
MESSAGE(kAppliedAcrossOpening, "已更改 ")
MESSAGE(kApplyAcrossDryRunOpening, "（只检查，未写入）将更改 ")

// adder-cli copy and move: "已复制 3 个物品：sn03 → sn07".
MESSAGE(kCopiedOpening, "已复制 ")
MESSAGE(kMovedOpening, "已移动 ")
MESSAGE(kCopyDryRunOpening, "（只检查，未写入）将复制 ")
MESSAGE(kMoveDryRunOpening, "（只检查，未写入）将移动 ")
MESSAGE(kObjectsBetweenMaps, " 个物品：")
MESSAGE(kSameMapMessage, "--to-map 与 --map 是同一张地图（在同一张地图中复制请用 duplicate）")

// adder-cli find: the text table's first column, what it found, and its refusals.
MESSAGE(kMapColumn, "地图")
MESSAGE(kFoundOpening, "找到 ")
MESSAGE(kFoundMiddle, " 个物品（查了 ")
MESSAGE(kFoundClosing, " 张地图）")
MESSAGE(kBadBoxMessage, "--box 须为六个数 X1,Y1,Z1,X2,Y2,Z2：")
MESSAGE(kBadFindKind, "--kind 须为 check 的一种提示或问题（如 doubled、overlap、model-spacing、model-case、stray）：")
MESSAGE(kPatternNotGbkMessage, "样式中含有 GBK 无法表示的字符：")
MESSAGE(kBadFixKind, "--fix 须为 doubled、model-spacing、model-case 或 count-mismatch：")
MESSAGE(kFixNeedsMap, "--fix 须与 --map 同用")

// The objects window's list of findings.
MESSAGE(kSeverityColumn, "级别")
MESSAGE(kObjectColumn, "物品")
MESSAGE(kMessageColumn, "说明")
MESSAGE(kFixButton, "修复")
MESSAGE(kFixAllButton, "全部修复（同类）")
MESSAGE(kShowWarningsBox, "显示提示")

// The objects window.
// The system menu item that opens it.
MESSAGE(kObjectsMenuText, "地图物品一览(&L)\tF2")
// Its title: opening, the map's name, middle, the count, closing.
MESSAGE(kObjectsTitleOpening, "地图物品一览 — ")
MESSAGE(kObjectsTitleMiddle, "（")
MESSAGE(kObjectsTitleClosing, " 个物品")
// After the objects: "，P 个问题，W 个提示）".
MESSAGE(kTitleProblemsOpening, "，")
MESSAGE(kTitleProblemsClosing, " 个问题，")
MESSAGE(kTitleWarningsClosing, " 个提示）")
MESSAGE(kFilterLabel, "筛选：")
MESSAGE(kUseAsTemplateButton, "用作模板")
MESSAGE(kRemoveSelectedButton, "删除所选物品")
MESSAGE(kPlaceHereMenuText, "把坐标填到这里")
// The plan's right-click menu: on a selection, and on empty ground.
MESSAGE(kPlanDuplicateMenuText, "复制(&C)\tCtrl+D")
MESSAGE(kPlanRowMenuText, "阵列…(&A)\tCtrl+Shift+D")
MESSAGE(kPlanTurnLeftMenuText, "向左转(&L)\tQ")
MESSAGE(kPlanTurnRightMenuText, "向右转(&R)\tE")
MESSAGE(kPlanRemoveMenuText, "删除(&D)\tDelete")
MESSAGE(kPlanTemplateMenuText, "用作模板(&T)")
MESSAGE(kPlanSelectAllMenuText, "全选(&A)")
MESSAGE(kPlanFitMenuText, "适合窗口(&F)")
// The line under the plan: the keys that act on what is under the mouse and selected.
MESSAGE(kPlanKeysOnSelection, "拖动移动 · Shift 自由移动 · Ctrl+拖动复制 · Q/E 转向 · 方向键微调 · 右键更多")
// Said on the line under the plan when a key did nothing, and why.
MESSAGE(kStripUnchangedNote, "没有改动：空的框不改该字段，与所选物品相同的值也不写。")
MESSAGE(kStripTypedLostNote, "文件已在别处修改，所选物品已不在其中：框中输入而未应用的值已放弃。")
MESSAGE(kNothingSelectedNote, "没有选中物品：先在列表或平面图中选中物品。")
MESSAGE(kPlanKeysOnGround, "点选物品 · 拖出方框多选 · Ctrl+点选加选 · 右键拖动平移 · 滚轮缩放 · 双击空白处适合窗口")
MESSAGE(kPlaneXz, "X–Z（俯视）")
MESSAGE(kPlaneXy, "X–Y")
MESSAGE(kPlaneZy, "Z–Y")
// The objects window's editing: the strip under the list and its boxes' labels.
MESSAGE(kSelectionStripLabel, "所选物品")
MESSAGE(kNameBoxLabel, "名称")
MESSAGE(kModelBoxLabel, "模型")
MESSAGE(kYawBoxLabel, "朝向（度）")
MESSAGE(kApplyButton, "应用(&A)")
MESSAGE(kStepLabel, "步长")
MESSAGE(kCopiesButton, "阵列…")
// The rows-of-copies dialog.
MESSAGE(kCopiesTitle, "阵列")
MESSAGE(kCopiesCountLabel, "份数")
MESSAGE(kCopiesTurnLabel, "转角")
MESSAGE(kCopiesNumberedBox, "名称加序号(&N)")
// Asked before a row of copies that would all stand on the original.
MESSAGE(kCopiesInPlaceOpening, "偏移都是 0：")
MESSAGE(kCopiesInPlaceClosing, " 份复制品都会与原物重合。继续吗？")
// Asked before more than a thousand copies.
MESSAGE(kManyCopiesOpening, "将为每个所选物品复制 ")
MESSAGE(kManyCopiesClosing, " 份。继续吗？")
MESSAGE(kOkButton, "确定")
MESSAGE(kCancelButton, "取消")
// Followed by what was typed.
MESSAGE(kBadCopiesCountMessage, "份数须为 1 到 10000 的整数：")
// The title with a filter: "（显示 M / K 个物品）".
MESSAGE(kObjectsTitleShown, "（显示 ")
// Followed by the objects, one a line, and the path.
// 用作模板 on an object a box cannot hold; followed by the object and its position.
MESSAGE(kTemplateBeyondBoxesMessage, "该物品的坐标超出输入框的范围（-2147483648 到 2147483647），未用作模板：")
MESSAGE(kRemoveQuestion, "是否从场景文件中删除这些物品？")
// After the first ten objects: opening, how many more, closing.
MESSAGE(kMoreObjectsOpening, "……另有 ")
MESSAGE(kMoreObjectsClosing, " 个物品")
// Followed by the path.
MESSAGE(kRemovedFromMessage, "已删除物品：")
