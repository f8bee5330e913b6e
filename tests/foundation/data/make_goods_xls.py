#!/usr/bin/python3
# Writes goods.xls, the small binary workbook of the reader's and the goods import's tests
# (python3-xlwt). Run again only to change the fixture; the file is committed.
import datetime
import xlwt

book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("商品")
headers = ["商品编号", "商品名称", "商品类型", "商品简码", "商品单位", "商品规格型号", "库存上限",
           "库存下限", "期初库存", "生产厂商", "进货价格", "销售价格", "商品备注"]
for c, h in enumerate(headers):
    sheet.write(0, c, h)
rows = [
    ["", "酸菜鱼", "热菜", "SCY", "份", "大份", 100, 5, 20, "本店", 18.5, 48, "招牌"],
    [13812345678, "啤酒", "酒水", "PJ", "瓶", "500ml", 0, 0, 0, "", 3, 8, ""],
]
for r, row in enumerate(rows, start=1):
    for c, v in enumerate(row):
        if v != "":
            sheet.write(r, c, v)
dated = xlwt.easyxf(num_format_str="yyyy-mm-dd")
sheet.write(3, 0, datetime.date(2024, 2, 29), dated)
sheet.write(3, 1, 0.1 + 0.2)
book.add_sheet("其他").write(0, 0, "不读")
book.save("goods.xls")
