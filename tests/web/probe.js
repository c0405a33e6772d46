// Opens probe pages in Debian's headless chromium and relays their "PROBE" console lines.
// Usage: node probe.js URL... The pages open one after the other in the same tab (and so the same
// profile: a later page sees what an earlier one stored). Exits 0 when every page reports "PROBE done 0"
// within the time limit.
const puppeteer = require('puppeteer-core');

(async () => {
  const urls = process.argv.slice(2);
  const browser = await puppeteer.launch({
    executablePath: process.env.KORVANE_CHROMIUM || '/usr/bin/chromium',
    headless: 'new',
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--autoplay-policy=no-user-gesture-required'],
  });
  let status = 1;
  try {
    const page = await browser.newPage();
    let settle = () => {};
    page.on('console', (message) => {
      const text = message.text();
      if (!text.startsWith('PROBE')) return;
      console.log(text);
      const m = /^PROBE done (\d+)/.exec(text);
      if (m) settle(Number(m[1]));
    });
    page.on('pageerror', (error) => { console.log(`page error: ${error.message}`); settle(-1); });
    status = 0;
    for (const url of urls) {
      const done = new Promise((resolve) => { settle = resolve; });
      await page.goto(url);
      const limit = new Promise((resolve) => setTimeout(() => resolve(-2), 60000));
      const failures = await Promise.race([done, limit]);
      if (failures === -2) console.log(`probe: no "PROBE done" from ${url} within 60 s`);
      if (failures !== 0) status = 1;
    }
  } finally {
    await browser.close();
  }
  process.exit(status);
})().catch((error) => { console.error(error); process.exit(1); });
