// Opens a probe page in Debian's headless chromium and relays its "PROBE" console lines.
// Usage: node probe.js URL. Exits 0 when the page reports "PROBE done 0" within the time limit.
const puppeteer = require('puppeteer-core');

(async () => {
  const url = process.argv[2];
  const browser = await puppeteer.launch({
    executablePath: process.env.KORVANE_CHROMIUM || '/usr/bin/chromium',
    headless: 'new',
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--autoplay-policy=no-user-gesture-required'],
  });
  let status = 1;
  try {
    const page = await browser.newPage();
    const done = new Promise((resolve) => {
      page.on('console', (message) => {
        const text = message.text();
        if (!text.startsWith('PROBE')) return;
        console.log(text);
        const m = /^PROBE done (\d+)/.exec(text);
        if (m) resolve(Number(m[1]));
      });
      page.on('pageerror', (error) => { console.log(`page error: ${error.message}`); resolve(-1); });
    });
    await page.goto(url);
    const limit = new Promise((resolve) => setTimeout(() => resolve(-2), 60000));
    const failures = await Promise.race([done, limit]);
    if (failures === -2) console.log('probe: no "PROBE done" within 60 s');
    status = failures === 0 ? 0 : 1;
  } finally {
    await browser.close();
  }
  process.exit(status);
})().catch((error) => { console.error(error); process.exit(1); });
