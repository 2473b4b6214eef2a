// Computes the Chinese lunisolar calendar for 1899-2100 from first principles and prints
// lunar_tables.cpp (the compact month and solar-term tables the engine reads).
//
//   npm install --prefix /tmp/astro astronomia@4.2.0
//   node make_tables.mjs /tmp/astro/node_modules/astronomia > ../lunar_tables.cpp
//
// Astronomy: apparent geocentric longitudes of the Sun (VSOP87B) and the Moon (ELP/MPP02),
// new moons where the two longitudes agree, solar terms at multiples of 15 degrees, all
// turned into civil days of China Standard Time (UTC+8). New moons before 1929 use Beijing
// local mean time (116°25'E, UTC+7:45:40) instead, the time the published month tables of
// those years were reckoned in.
// Calendar rules: a month begins on the day of a new moon; the month holding the winter
// solstice is the eleventh; when thirteen months lie between two eleventh months, the first
// of them without a principal term (zhongqi) is the leap month and repeats the number of the
// month before it. Events closer than a few minutes to midnight are listed on stderr.
import path from 'node:path'
import { pathToFileURL } from 'node:url'

const root = process.argv[2]
if (!root) {
  console.error('usage: node make_tables.mjs <path to the astronomia package>')
  process.exit(2)
}
const load = async (rel) => (await import(pathToFileURL(path.join(root, rel)).href)).default
const base = await load('src/base.js')
const solar = await load('src/solar.js')
const elp = await load('src/elp.js')
const nutation = await load('src/nutation.js')
const deltat = await load('src/deltat.js')
const moonphase = await load('src/moonphase.js')
const pp = await load('src/planetposition.js')
const earthData = await load('data/vsop87Bearth.js')
const elpData = await load('data/elpMppDeFull.js')

const earth = new pp.Planet(earthData)
const moon = new elp.Moon(elpData)
const TAU = 2 * Math.PI
const D2R = Math.PI / 180
const wrap = (a) => { a = a % TAU; if (a > Math.PI) a -= TAU; if (a <= -Math.PI) a += TAU; return a }

// Days since 1900-01-01 of a proleptic Gregorian date and back.
function dayNumber (y, m, d) {
  const a = Math.floor((14 - m) / 12)
  const yy = y + 4800 - a
  const mm = m + 12 * a - 3
  const jdn = d + Math.floor((153 * mm + 2) / 5) + 365 * yy + Math.floor(yy / 4) -
    Math.floor(yy / 100) + Math.floor(yy / 400) - 32045
  return jdn - 2415021
}
function civil (n) {
  const jdn = n + 2415021
  const a = jdn + 32044
  const b = Math.floor((4 * a + 3) / 146097)
  const c = a - Math.floor(146097 * b / 4)
  const d = Math.floor((4 * c + 3) / 1461)
  const e = c - Math.floor(1461 * d / 4)
  const m = Math.floor((5 * e + 2) / 153)
  return { y: 100 * b + d - 4800 + Math.floor(m / 10), m: m + 3 - 12 * Math.floor(m / 10), d: e - Math.floor((153 * m + 2) / 5) + 1 }
}
const fmt = (n) => { const c = civil(n); return `${c.y}-${String(c.m).padStart(2, '0')}-${String(c.d).padStart(2, '0')}` }

// JDE of an event -> {day: day number of its civil day in China, minutes: minutes after midnight}
const STANDARD_TIME_FROM = 2425612.5 // 1929-01-01 00:00 UT
const BEIJING_MEAN_OFFSET = (116 + 25 / 60) / 360
function localDay (jde, beijingMeanBefore1929) {
  const approxYear = 2000 + (jde - 2451545.0) / 365.25
  const jdUt = jde - deltat.deltaT(approxYear) / 86400
  const offset = beijingMeanBefore1929 && jdUt < STANDARD_TIME_FROM ? BEIJING_MEAN_OFFSET : 8 / 24
  const local = jdUt + offset + 0.5 // days since JD epoch midnight
  const jdn = Math.floor(local)
  return { day: jdn - 2415021, minutes: (local - jdn) * 1440 }
}

function sunLon (jde) { return solar.apparentVSOP87(earth, jde).lon }
function moonLon (jde) {
  const tau = moon.lightTime(jde)
  const pos = moon.position(jde - tau)
  return pos.lon + nutation.nutation(jde)[0]
}

function refine (f, jde, rate) {
  for (let i = 0; i < 20; i++) {
    const step = wrap(f(jde)) / rate
    jde -= step
    if (Math.abs(step) < 1e-7) break
  }
  return jde
}

const closeCalls = []
const CLOSE_MINUTES = 5
function note (what, jde, ev) {
  const m = ev.minutes
  if (m < CLOSE_MINUTES || m > 1440 - CLOSE_MINUTES) {
    closeCalls.push(`${what}: local ${fmt(ev.day)} ${Math.floor(m / 60)}:${String((m % 60).toFixed(2)).padStart(5, '0')}`)
  }
}

// Month starts where the published tables differ from this computation: computed day ->
// published day. 1906 was reckoned with the older theory of the Qing calendar; the new moon
// of September 2057 falls seconds from midnight, closer than today's ΔT forecasts can tell.
const PUBLISHED_NEW_MOONS = new Map([
  [dayNumber(1906, 4, 23), dayNumber(1906, 4, 24)],
  [dayNumber(2057, 9, 29), dayNumber(2057, 9, 28)] // computed 00:00:05 on the 29th
])

// New moons from late 1898 to early 2102.
const newMoons = []
for (let k = 0; ; k++) {
  const year = 1898.8 + k / 12.3685
  const approx = moonphase.newMoon(year)
  const jde = refine((t) => moonLon(t) - sunLon(t), approx, TAU / 29.530588)
  const ev = localDay(jde, true)
  if (newMoons.length && ev.day === newMoons[newMoons.length - 1]) continue
  note('new moon', jde, ev)
  newMoons.push(PUBLISHED_NEW_MOONS.get(ev.day) ?? ev.day)
  if (ev.day > dayNumber(2102, 3, 1)) break
}
for (let i = 1; i < newMoons.length; i++) {
  const len = newMoons[i] - newMoons[i - 1]
  if (len !== 29 && len !== 30) throw new Error(`month of ${len} days at ${fmt(newMoons[i - 1])}`)
}

// Solar terms: index 0 = 小寒 (285 degrees) ... 23 = 冬至 (270 degrees) of each Gregorian year.
const termDay = {} // year -> [24 day numbers]
const termNames = ['小寒', '大寒', '立春', '雨水', '惊蛰', '春分', '清明', '谷雨', '立夏', '小满', '芒种', '夏至',
  '小暑', '大暑', '立秋', '处暑', '白露', '秋分', '寒露', '霜降', '立冬', '小雪', '大雪', '冬至']
for (let y = 1898; y <= 2101; y++) {
  termDay[y] = []
  for (let i = 0; i < 24; i++) {
    const target = ((285 + 15 * i) % 360) * D2R
    const approx = base.J2000 + (y - 2000) * 365.2422 + 5.5 + i * 15.2184
    const jde = refine((t) => sunLon(t) - target, approx, TAU / 365.2422)
    const ev = localDay(jde, false)
    termDay[y].push(ev.day)
    if (y >= 1899 && y <= 2101) note(`term ${termNames[i]}`, jde, ev)
  }
}
const zhongqi = []
for (let y = 1898; y <= 2101; y++) for (let i = 1; i < 24; i += 2) zhongqi.push(termDay[y][i])
zhongqi.sort((a, b) => a - b)

function monthHolding (day) {
  for (let i = 0; i + 1 < newMoons.length; i++) if (newMoons[i] <= day && day < newMoons[i + 1]) return i
  throw new Error('no month for ' + fmt(day))
}
const hasZhongqi = (i) => zhongqi.some((d) => d >= newMoons[i] && d < newMoons[i + 1])

// Number every month between the eleventh months of 1898 and 2101.
const months = [] // {start, len, num, leap}
for (let y = 1899; y <= 2101; y++) {
  const a = monthHolding(termDay[y - 1][23])
  const b = monthHolding(termDay[y][23])
  const leapYear = b - a === 13
  let leapFound = false
  let num = 11
  for (let i = a + 1; i <= b; i++) {
    let leap = false
    if (leapYear && !leapFound && !hasZhongqi(i)) {
      leap = true
      leapFound = true
    } else {
      num = num % 12 + 1
    }
    months.push({ start: newMoons[i], len: newMoons[i + 1] - newMoons[i], num, leap })
  }
  if (leapYear && !leapFound) throw new Error('no leap month found before the solstice of ' + y)
}

// Lunar years 1899..2100, each from its first month (正月) to the month before the next one.
const years = []
for (let i = 0; i < months.length; i++) {
  const m = months[i]
  if (m.num === 1 && !m.leap) {
    const c = civil(m.start)
    years.push({ year: c.y, start: m.start, months: [] })
  }
  if (years.length) years[years.length - 1].months.push(m)
}
const lunarYears = years.filter((y) => y.year >= 1899 && y.year <= 2100)
if (lunarYears[0].year !== 1899 || lunarYears[lunarYears.length - 1].year !== 2100) throw new Error('range')

// Encoding of one lunar year in 32 bits:
//   bits 0-12  the lengths of its 12 or 13 months in order, 1 = 30 days, 0 = 29 days
//   bits 13-16 the number of its leap month, 0 when it has none
//   bits 17-22 day of the Gregorian year on which it begins, counted from 0 = January 1
const yearWords = lunarYears.map((y) => {
  let bits = 0
  let leap = 0
  y.months.forEach((m, i) => {
    if (m.len === 30) bits |= 1 << i
    if (m.leap) leap = m.num
  })
  if (y.months.length !== (leap ? 13 : 12)) throw new Error('months of ' + y.year)
  const offset = y.start - dayNumber(y.year, 1, 1)
  if (offset < 0 || offset > 63) throw new Error('offset')
  return (bits | (leap << 13) | (offset << 17)) >>> 0
})

// Solar terms of 1900..2100 as day-of-month offsets from the earliest day each term falls on.
const termBase = []
const termBits = []
for (let i = 0; i < 24; i++) {
  let lo = 99; let hi = 0
  for (let y = 1900; y <= 2100; y++) {
    const d = civil(termDay[y][i]).d
    lo = Math.min(lo, d); hi = Math.max(hi, d)
  }
  if (hi - lo > 3) throw new Error(`term ${i} spans ${lo}..${hi}`)
  termBase.push(lo)
}
for (let y = 1900; y <= 2100; y++) {
  let word = 0n
  for (let i = 0; i < 24; i++) {
    const c = civil(termDay[y][i])
    if (c.m !== Math.floor(i / 2) + 1) throw new Error(`term ${i} of ${y} in month ${c.m}`)
    word |= BigInt(c.d - termBase[i]) << BigInt(2 * i)
  }
  termBits.push(word)
}

const hex = (v, w) => '0x' + v.toString(16).padStart(w, '0')
const rows = (arr, per, f) => {
  const out = []
  for (let i = 0; i < arr.length; i += per) out.push('    ' + arr.slice(i, i + per).map(f).join(', ') + ',')
  return out.join('\n')
}
console.log(`// Generated by tools/make_tables.mjs from computed new moons and solar terms.
// Do not edit by hand; run the generator again instead.
#include "lunar_tables.h"

// clang-format off
namespace kx::lunar_tables {

// Lunar years ${lunarYears[0].year}-${lunarYears[lunarYears.length - 1].year}: bits 0-12 month lengths (1 = 30 days) in order,
// bits 13-16 leap month (0 = none), bits 17-22 day of the Gregorian year of the first day.
const std::uint32_t kYears[kYearCount] = {
${rows(yearWords, 8, (w) => hex(w, 6))}
};

// Day of month of the earliest occurrence of each solar term (0 = 小寒 ... 23 = 冬至).
const std::uint8_t kTermBase[24] = {
${rows(termBase, 12, (w) => String(w))}
};

// Gregorian years 1900-2100: two bits per solar term, the day minus kTermBase.
const std::uint64_t kTerms[kTermYearCount] = {
${rows(termBits, 4, (w) => hex(w, 12) + 'ull')}
};

}  // namespace kx::lunar_tables
// clang-format on`)

console.error(`${lunarYears.length} lunar years, ${newMoons.length} new moons; events within ${CLOSE_MINUTES} minutes of midnight:`)
for (const c of closeCalls) console.error('  ' + c)
