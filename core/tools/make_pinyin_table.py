#!/usr/bin/python3
"""Writes core/pinyintable.cpp: the syllable list and the reading of every double-byte
GBK code, for the quick codes.

Readings come from the Unihan database (Debian package unicode-data): kMandarin, the
customary reading, else the first kHanyuPinyin reading. In the first level of GB2312, which is
ordered by reading, a character with several readings takes the one it is filed under there
(茄 qie, 蛤 ge, 脯 fu rather than jia, ha, pu). Tones are dropped and ü is written v.

Every reading is then held against a second list, the current standard dictionary (kTGHZ2013,
the 2013 dictionary of the standard characters), and a traditional form outside it against the
standard readings of its simplified form (kSimplifiedVariant). A reading whose initial is none
of those is a plain error (豉 gives shi, but it reads only chi): the overrides below mend each,
and the run stops when it meets one that is not listed, so a newer Unihan is looked at again.
Where a character has several readings, the one of dish names wins (参 shen as in 海参).

Run from the repository root: core/tools/make_pinyin_table.py > core/pinyintable.cpp
"""
import bz2
import re
import sys
import unicodedata

UNIHAN = '/usr/share/unicode/Unihan_Readings.txt.bz2'
UNIHAN_VARIANTS = '/usr/share/unicode/Unihan_Variants.txt.bz2'

# Overrides: character, the reading the rules give, the reading used, why. A listed character
# whose rule reading is no longer the one listed stops the run: look at it again.
READING_OVERRIDES = [
    ('行', 'xing', 'hang', 'the reading the quick codes have always used'),
    ('长', 'chang', 'zhang', 'the reading the quick codes have always used'),
    ('参', 'can', 'shen', 'dish names: 海参, 人参'),
    ('參', 'can', 'shen', 'dish names: 海參, 人參'),
    ('粘', 'zhan', 'nian', 'dish names: 粘豆包, 粘糕'),
    ('扒', 'ba', 'pa', 'dish names: 德州扒鸡, 扒白菜, 牛扒'),
    ('调', 'diao', 'tiao', 'dish and goods names: 调料, 凉调, 调味汁'),
    ('調', 'diao', 'tiao', 'dish and goods names: 調料, 調味汁'),
    ('刨', 'pao', 'bao', 'dish names: 刨冰'),
    ('靓', 'jing', 'liang', 'dish names: 靓汤'),
    ('靚', 'jing', 'liang', 'dish names: 靚湯'),
    ('乾', 'qian', 'gan', 'dish names in traditional script: 乾炒牛河, 乾煸四季豆'),
    ('蕃', 'fan', 'fan', 'dish names: 蕃茄 (the standard has only bo, as in 吐蕃)'),
]

# Plain errors: the reading (first) is none of the character's standard readings; the
# standard's reading (second) is used.
NOT_A_STANDARD_READING = '''
    亹 men wei, 伣 xian qian, 厖 pang mang, 呇 qi men, 唝 gong hong, 圫 yu tuo, 坋 ben fen, 埫 chong tang
    堨 ye e, 堲 ci ji, 妧 wan yuan, 婤 chou zhou, 婼 chuo ruo, 嬛 huan xuan, 孅 qian xian, 孖 ma zi
    峿 yu wu, 嶦 zhan shan, 廆 gui wei, 扞 gan han, 掞 shan yan, 柷 chu zhu, 楪 ye die, 楯 dun shun
    欻 chua xu, 氿 gui jiu, 洓 se qi, 涴 wo yuan, 溚 ta da, 滧 yao xiao, 漴 zhuang chong, 烻 yan shan
    玚 chang yang, 瑱 zhen tian, 畬 she yu, 癿 qie bie, 硊 wei hui, 硍 xian yin, 硔 hong gong, 碈 min hun
    磏 lian qian, 穜 zhong tong, 茋 zhi di, 蔈 biao piao, 薁 yu ao, 佴 er nai, 陂 bei pi, 隗 kui wei
    坻 chi di, 芎 qiong xiong, 芘 pi bi, 菹 ju zu, 尢 you wang, 吖 ya a, 呒 wu m, 呷 ga xia
    酂 cuo zan, 喔 o wo, 嗄 a sha, 嘬 chuai zuo, 噱 jue xue, 彷 fang pang, 饧 tang xing, 阏 e yan
    阚 han kan, 艴 fu bo, 纥 ge he, 柁 duo tuo, 阘 da ta, 欹 yi qi, 焘 dao tao, 碡 du zhou
    町 ting ding, 钭 tou dou, 铤 ding ting, 窨 xun yin, 豉 shi chi, 酢 cu zuo, 蹒 man pan, 龈 ken yin
'''

# Plain errors of traditional forms: the reading (first) is none of the standard readings of the
# simplified form; the simplified form's reading (second) is used.
NOT_A_READING_OF_THE_SIMPLIFIED_FORM = '''
    匱 gui kui, 叄 can san, 嘸 fu m, 浿 pei bei, 湞 cheng zhen, 燾 dao tao, 瑒 chang yang, 痾 e ke
    縝 chen zhen, 繰 zao qiao, 纕 rang xiang, 薀 yun wen, 賧 tan dan, 躦 cuo zuan, 輅 he lu, 醱 fa po
    釓 qiu ga, 鈈 pi bu, 鈿 tian dian, 鉈 shi ta, 鉚 liu mao, 鉮 huan shen, 鉻 luo ge, 鉿 jia ha
    鋌 ding ting, 鋙 yu wu, 鋨 tie e, 錁 guo ke, 錒 ke a, 鍩 tian nuo, 鍺 duo zhe, 鎘 li ge
    鎬 hao gao, 鏏 wei hui, 鐔 xin chan, 閡 ai he, 閼 e yan, 靦 tian mian, 頦 hai ke, 餄 jia he
    餳 tang xing, 驏 zhan chan, 鯖 zheng qing, 鯽 zei ji, 鰜 qian jian, 鰟 fang pang, 齜 chai zi, 齦 ken yin
'''


def listed_overrides():
    """Character: (the reading the rules give, the reading used), for every override."""
    overrides = {char: (old, new) for char, old, new, _ in READING_OVERRIDES}
    for text in (NOT_A_STANDARD_READING, NOT_A_READING_OF_THE_SIMPLIFIED_FORM):
        for entry in re.split('[,\n]', text.strip()):
            char, old, new = entry.split()
            overrides[char] = (old, new)
    return overrides


def toneless(reading):
    # Decomposed, ü is u followed by a combining diaeresis, whatever tone mark it carries.
    decomposed = unicodedata.normalize('NFD', reading.lower()).replace('u\u0308', 'v')
    return ''.join(c for c in decomposed if not unicodedata.combining(c))


# The first level of GB2312 by initial: the code where each initial's characters begin.
FIRST_LEVEL_BLOCKS = [
    (0xB0A1, 'a'), (0xB0C5, 'b'), (0xB2C1, 'c'), (0xB4EE, 'd'), (0xB6EA, 'e'), (0xB7A2, 'f'),
    (0xB8C1, 'g'), (0xB9FE, 'h'), (0xBBF7, 'j'), (0xBFA6, 'k'), (0xC0AC, 'l'), (0xC2E8, 'm'),
    (0xC4C3, 'n'), (0xC5B6, 'o'), (0xC5BE, 'p'), (0xC6DA, 'q'), (0xC8BB, 'r'), (0xC8F6, 's'),
    (0xCBFA, 't'), (0xCDDA, 'w'), (0xCEF4, 'x'), (0xD1B9, 'y'), (0xD4D1, 'z'), (0xD7FA, None)]


def first_level_initial(code):
    if code & 0xFF < 0xA1:
        return None
    for (start, initial), (end, _) in zip(FIRST_LEVEL_BLOCKS, FIRST_LEVEL_BLOCKS[1:]):
        if start <= code < end:
            return initial
    return None


def unihan_fields(path, fields):
    """(character, field, value) of every line of a Unihan file with one of the fields."""
    with bz2.open(path, 'rt', encoding='utf-8') as f:
        for line in f:
            if line.startswith('#') or not line.strip():
                continue
            code, field, value = line.rstrip('\n').split('\t')
            if field in fields:
                yield chr(int(code[2:], 16)), field, value


def unihan_readings():
    """The customary reading of each character, all its readings in dictionary order, and its
    readings in the standard dictionary."""
    mandarin, hanyu, every, standard = {}, {}, {}, {}
    fields = ('kMandarin', 'kHanyuPinyin', 'kXHC1983', 'kTGHZ2013')
    for char, field, value in unihan_fields(UNIHAN, fields):
        if field == 'kMandarin':
            mandarin[char] = value.split()[0]
        elif field == 'kTGHZ2013':
            standard[char] = [toneless(entry.split(':')[1]) for entry in value.split()]
        else:
            listed = [r for entry in value.split() for r in entry.split(':')[1].split(',')]
            if field == 'kHanyuPinyin':
                hanyu[char] = listed[0]
            every.setdefault(char, []).extend(toneless(r) for r in listed)
    readings = {c: toneless(r) for c, r in hanyu.items()}
    readings.update({c: toneless(r) for c, r in mandarin.items()})
    return readings, every, standard


def simplified_forms():
    """The simplified forms of each traditional character."""
    forms = {}
    for char, _, value in unihan_fields(UNIHAN_VARIANTS, ('kSimplifiedVariant',)):
        forms[char] = [chr(int(v[2:].split('<')[0], 16)) for v in value.split()]
    return forms


def rule_reading(char, code, readings, every):
    reading = readings.get(char)
    filed_under = first_level_initial(code)
    if reading and filed_under and not reading.startswith(filed_under):
        reading = next((r for r in every.get(char, []) if r.startswith(filed_under)), reading)
    return reading


def second_list(char, standard, simplified):
    """The standard readings of the character, else those of its simplified form."""
    if char in standard:
        return standard[char]
    return next((standard[s] for s in simplified.get(char, []) if s in standard), None)


def apply_overrides(table, standard, simplified):
    """Mends the table with the overrides; stops on a plain error that no override mends."""
    problems = []
    overridden = listed_overrides()
    for char, (old, new) in overridden.items():
        if table.get(char) != old:
            problems.append('%s: the rules now give %s, not %s' % (char, table.get(char), old))
        table[char] = new
    for char, reading in table.items():
        listed = second_list(char, standard, simplified)
        if char not in overridden and listed and reading[0] not in {r[0] for r in listed}:
            problems.append('%s %s: not a standard reading (%s)' % (char, reading, ','.join(listed)))
    if problems:
        sys.exit('\n'.join(problems))


def main():
    readings, every, standard = unihan_readings()
    cells, table = {}, {}
    for lead in range(0x81, 0xFF):
        for trail in range(0x40, 0xFF):
            try:
                char = bytes([lead, trail]).decode('gbk')
            except UnicodeDecodeError:
                continue
            reading = rule_reading(char, (lead << 8) | trail, readings, every)
            if reading:
                cells[char] = (lead, trail)
                table[char] = reading
    apply_overrides(table, standard, simplified_forms())
    index = [[None] * 191 for _ in range(126)]
    for char, reading in table.items():
        assert re.fullmatch('[a-z]{1,6}', reading), (char, reading)
        lead, trail = cells[char]
        index[lead - 0x81][trail - 0x40] = reading
    syllables = sorted({r for row in index for r in row if r})
    number = {s: i + 1 for i, s in enumerate(syllables)}

    out = sys.stdout
    out.write('// Generated by core/tools/make_pinyin_table.py from the Unihan readings;'
              ' do not edit.\n')
    out.write('// clang-format off\n')
    out.write('#include "core/pinyintable.h"\n\n')
    out.write('const int kPinyinSyllableCount = %d;\n\n' % len(syllables))
    out.write('const char *const kPinyinSyllables[] = {\n')
    for i in range(0, len(syllables), 10):
        out.write('    ' + ' '.join('"%s",' % s for s in syllables[i:i + 10]) + '\n')
    out.write('};\n\n')
    out.write('const quint16 kPinyinIndex[126][191] = {\n')
    for lead in range(126):
        row = [number[r] if r else 0 for r in index[lead]]
        out.write('    { // 0x%02X\n' % (lead + 0x81))
        for i in range(0, 191, 16):
            out.write('        ' + ' '.join('%d,' % v for v in row[i:i + 16]) + '\n')
        out.write('    },\n')
    out.write('};\n')
    sys.stderr.write('%d syllables, %d codes with a reading\n'
                     % (len(syllables), sum(1 for row in index for r in row if r)))


main()
