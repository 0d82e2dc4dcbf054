// The page's main thread: the program chooser, the drop zone and pickers,
// the progress bar, the results and failures, and the question. The programs
// themselves run in one worker (worker.js), a fresh instance for each run.
'use strict';

(() => {
  const PROGRAMS = ['folio', 'sepia', 'combine', 'veil', 'dozen', 'index', 'circle'];
  // The programs that take a folder as one argument.
  const FOLDER_PROGRAMS = new Set(['combine', 'index']);
  const ANSWER_YES = 0;
  const ANSWER_NO = 1;

  const data = JSON.parse(document.getElementById('page-data').textContent);

  const TEXTS = {
    en: {
      privacy: 'Nothing is uploaded: your files are read and converted inside this page, on this device. After it has loaded, the page makes no network connection.',
      choose: 'Choose a program',
      drop: 'Drop files or a folder here',
      pickFiles: 'Choose files…',
      pickFolder: 'Choose a folder…',
      yes: 'Yes',
      no: 'No',
      working: (program, count) => `${program} is working on ${count} ${count === 1 ? 'item' : 'items'}…`,
      finished: (program) => `${program} has finished.`,
      run: (program, names) => `${program}: ${names}`,
      folderZip: 'folder, as a .zip',
      nothing: 'No result.',
      duplicate: 'another dropped file has this name',
      stopped: 'the program stopped',
      unreadable: 'could not be read from the drop',
      folderUnreadable: 'a folder dropped on a page opened from a file cannot be read here: choose it with “Choose a folder…”',
      folderUnreadableFiles: 'a folder dropped on a page opened from a file cannot be read here: choose its files with “Choose files…”',
      takes: {
        folio: 'JPEG photographs: each becomes a PDF page its size.',
        sepia: 'Colour JPEG photographs: each becomes a sepia page.',
        combine: 'A folder of photographs becomes one PDF; a PDF it made gives its folder back.',
        veil: 'Any file is hidden in a PDF; a PDF it made gives the file back.',
        dozen: 'JPEG photographs: each becomes a sheet of twelve copies.',
        index: 'A folder of photographs gets a contact sheet.',
        circle: 'A chart text file (a title, then labels and percentages) becomes a pie chart.',
      },
    },
    ja: {
      privacy: 'アップロードはしません。ファイルはこの端末のこのページの中で読み込まれ、変換されます。読み込みが済んだ後、ページはネットワークに接続しません。',
      choose: 'プログラムを選ぶ',
      drop: 'ここにファイルかフォルダーをドロップ',
      pickFiles: 'ファイルを選ぶ…',
      pickFolder: 'フォルダーを選ぶ…',
      yes: 'はい',
      no: 'いいえ',
      working: (program, count) => `${program} が ${count} 件を処理中…`,
      finished: (program) => `${program} の処理が終わりました。`,
      run: (program, names) => `${program}: ${names}`,
      folderZip: 'フォルダー (.zip)',
      nothing: '結果はありません。',
      duplicate: '同じ名前のファイルが既にドロップされています',
      stopped: 'プログラムが停止しました',
      unreadable: 'ドロップから読み込めませんでした',
      folderUnreadable: 'ファイルとして開いたページでは、ドロップしたフォルダーを読み込めません。「フォルダーを選ぶ…」で選んでください',
      folderUnreadableFiles: 'ファイルとして開いたページでは、ドロップしたフォルダーを読み込めません。「ファイルを選ぶ…」でその中のファイルを選んでください',
      takes: {
        folio: 'JPEG 写真: それぞれ写真の大きさの PDF ページになります。',
        sepia: 'カラーの JPEG 写真: それぞれセピア調のページになります。',
        combine: '写真のフォルダーは 1 つの PDF に、combine で作った PDF はフォルダーに戻ります。',
        veil: 'どんなファイルも PDF に隠します。veil で作った PDF はファイルに戻ります。',
        dozen: 'JPEG 写真: それぞれ 12 枚並んだシートになります。',
        index: '写真のフォルダーにコンタクトシートを作ります。',
        circle: 'グラフのテキストファイル (タイトル、ラベルと百分率) が円グラフになります。',
      },
      descriptions: {
        folio: '写真を、色管理された PDF ページに',
        sepia: '写真を、ぼかし枠のセピア調 PDF ページに',
        combine: '写真のフォルダーを PDF 文書に、そして元に戻す',
        veil: 'どんなファイルも PDF 文書に隠し、また取り出す',
        dozen: '写真を、証明写真 12 枚のシートに',
        index: '写真のフォルダーを PDF のコンタクトシートに',
        circle: '小さなデータファイルを PDF の円グラフに',
      },
    },
  };
  const language = (navigator.language || '').toLowerCase().startsWith('ja') ? 'ja' : 'en';
  const texts = TEXTS[language];
  document.documentElement.lang = language;

  // The programs ask in the suite's Japanese; the English page shows the
  // catalog's English for each text it has.
  const questionText = (text) => (language === 'ja' ? text : data.english[text] || text);

  for (const element of document.querySelectorAll('[data-text]')) element.textContent = texts[element.dataset.text];

  // ---- The program chooser ----
  const programsBox = document.getElementById('programs');
  const takesLine = document.getElementById('takes');
  const folderButton = document.getElementById('pick-folder');
  let program = PROGRAMS[0];
  const programButtons = PROGRAMS.map((name) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'program';
    button.setAttribute('role', 'radio');
    button.dataset.program = name;
    const title = document.createElement('strong');
    title.textContent = name;
    const line = document.createElement('span');
    line.textContent = language === 'ja' ? texts.descriptions[name] : data.descriptions[name];
    button.append(title, line);
    button.addEventListener('click', () => choose(name));
    button.addEventListener('keydown', (event) => {
      const step = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 }[event.key];
      if (!step) return;
      event.preventDefault();
      const next = PROGRAMS[(PROGRAMS.indexOf(program) + step + PROGRAMS.length) % PROGRAMS.length];
      choose(next);
      programButtons[PROGRAMS.indexOf(next)].focus();
    });
    programsBox.append(button);
    return button;
  });
  function choose(name) {
    program = name;
    for (const button of programButtons) {
      const chosen = button.dataset.program === name;
      button.setAttribute('aria-checked', String(chosen));
      button.tabIndex = chosen ? 0 : -1;
    }
    takesLine.textContent = texts.takes[name];
    folderButton.hidden = !FOLDER_PROGRAMS.has(name);
  }
  choose(program);

  // ---- Gathering what was dropped or picked ----
  // A job: files [{path, file}], folders [path] to create, args [path],
  // and failures found before the run [{name, reason}].
  function newJob() {
    return { files: [], folders: [], args: [], failures: [], paths: new Set() };
  }
  function addFile(job, path, file) {
    if (job.paths.has(path)) {
      job.failures.push({ name: path, reason: texts.duplicate });
      return false;
    }
    job.paths.add(path);
    job.files.push({ path, file });
    return true;
  }
  function addTopFile(job, file) {
    if (addFile(job, file.name, file)) job.args.push(file.name);
  }
  // A folder's files, as [{path, file}] and its folders, from a dropped entry.
  async function readFolder(entry, path, into) {
    into.folders.push(path);
    const children = [];
    const reader = entry.createReader();
    for (;;) {
      const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
      if (!batch.length) break;
      children.push(...batch);
    }
    children.sort((a, b) => compareCodeUnits(a.name, b.name));
    for (const child of children) {
      const childPath = path + '/' + child.name;
      if (child.isDirectory) await readFolder(child, childPath, into);
      else {
        try {
          into.files.push({ path: childPath, file: await new Promise((resolve, reject) => child.file(resolve, reject)) });
        } catch {
          into.failures.push({ name: childPath, reason: texts.unreadable });
        }
      }
    }
  }
  function addFolder(job, name, folder) {
    if (job.paths.has(name)) {
      job.failures.push({ name, reason: texts.duplicate });
      return;
    }
    job.paths.add(name);
    job.folders.push(...folder.folders);
    job.files.push(...folder.files);
    job.failures.push(...folder.failures);
    if (FOLDER_PROGRAMS.has(program)) job.args.push(name);
    else job.args.push(...folder.files.map((entry) => entry.path));
  }

  // dropped: [{entry, file}], file being the browser's File for the item.
  // A page opened from a file:// address cannot read through the entries
  // (Chromium refuses their file system there): a file is then taken as the
  // File the drop holds, and a folder is named with the way round it.
  async function jobFromDrop(dropped) {
    const job = newJob();
    for (const { entry, file } of dropped) {
      if (entry && entry.isDirectory) {
        const folder = { files: [], folders: [], failures: [] };
        try {
          await readFolder(entry, entry.name, folder);
          addFolder(job, entry.name, folder);
        } catch {
          const reason = FOLDER_PROGRAMS.has(program) ? texts.folderUnreadable : texts.folderUnreadableFiles;
          job.failures.push({ name: entry.name, reason });
        }
        continue;
      }
      let taken = file;
      if (entry) {
        try {
          taken = await new Promise((resolve, reject) => entry.file(resolve, reject));
        } catch {
          // the drop's own File stands in
        }
      }
      if (taken) addTopFile(job, taken);
      else job.failures.push({ name: entry ? entry.name : '?', reason: texts.unreadable });
    }
    return job;
  }

  function jobFromPickedFolder(files) {
    const job = newJob();
    const byTop = new Map();
    for (const file of files) {
      const path = file.webkitRelativePath || file.name;
      const top = path.split('/')[0];
      if (!byTop.has(top)) byTop.set(top, { files: [], folders: [top], failures: [] });
      const folder = byTop.get(top);
      const parts = path.split('/');
      for (let i = 2; i < parts.length; i++) folder.folders.push(parts.slice(0, i).join('/'));
      folder.files.push({ path, file });
    }
    for (const [top, folder] of byTop) {
      folder.files.sort((a, b) => compareCodeUnits(a.path, b.path));
      folder.folders = [...new Set(folder.folders)];
      addFolder(job, top, folder);
    }
    return job;
  }

  const dropZone = document.getElementById('drop');
  const filesInput = document.getElementById('files-input');
  const folderInput = document.getElementById('folder-input');
  document.getElementById('pick-files').addEventListener('click', () => filesInput.click());
  folderButton.addEventListener('click', () => folderInput.click());
  filesInput.addEventListener('change', () => {
    const job = newJob();
    for (const file of filesInput.files) addTopFile(job, file);
    filesInput.value = '';
    start(job);
  });
  folderInput.addEventListener('change', () => {
    const job = jobFromPickedFolder([...folderInput.files]);
    folderInput.value = '';
    start(job);
  });
  for (const type of ['dragenter', 'dragover']) {
    document.addEventListener(type, (event) => {
      event.preventDefault();
      event.dataTransfer.dropEffect = busy ? 'none' : 'copy';
      if (!busy) dropZone.classList.add('over');
    });
  }
  document.addEventListener('dragleave', (event) => {
    if (!event.relatedTarget) dropZone.classList.remove('over');
  });
  // Drops anywhere on the page count, so that a near miss does not open the
  // file in the tab instead.
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    dropZone.classList.remove('over');
    if (busy) return;
    // The items must be taken now: the drop's data is gone after this handler.
    const dropped = [];
    for (const item of event.dataTransfer.items) {
      if (item.kind !== 'file') continue;
      dropped.push({ entry: item.webkitGetAsEntry ? item.webkitGetAsEntry() : null, file: item.getAsFile() });
    }
    jobFromDrop(dropped).then(start);
  });

  // ---- Running ----
  const statusBox = document.getElementById('status');
  const statusLine = document.getElementById('status-line');
  const progressBar = document.getElementById('progress');
  const runsBox = document.getElementById('runs');
  let worker = null;
  let busy = false;
  let current = null;

  // Each program's code goes to the worker as text, once per worker: a page
  // opened from a file:// address may not load a Blob URL into a worker.
  const sentPrograms = new Set();
  function programText(name) {
    if (sentPrograms.has(name)) return null;
    sentPrograms.add(name);
    return unescapeEmbedded(document.getElementById('program-' + name).textContent);
  }
  function theWorker() {
    if (!worker) {
      const text = unescapeEmbedded(document.getElementById('worker-source').textContent);
      worker = new Worker(URL.createObjectURL(new Blob([text], { type: 'text/javascript' })));
      worker.onmessage = (event) => fromWorker(event.data);
      worker.onerror = (event) => {
        event.preventDefault();
        finish({ crash: event.message || texts.stopped });
        worker.terminate();
        worker = null;
        sentPrograms.clear();
      };
    }
    return worker;
  }

  function start(job) {
    if (busy || (!job.args.length && !job.failures.length)) return;
    const names = job.args.length ? job.args : job.failures.map((failure) => failure.name);
    current = newRun(program, names);
    for (const failure of job.failures) addFailure(current, `${failure.name}: ${failure.reason}`);
    if (!job.args.length) {
      finish({});
      return;
    }
    busy = true;
    dropZone.classList.add('busy');
    for (const button of document.querySelectorAll('.pickers button, .program')) button.disabled = true;
    statusBox.hidden = false;
    statusLine.textContent = texts.working(program, job.args.length);
    progressBar.value = 0;
    theWorker().postMessage({
      type: 'run',
      program,
      script: programText(program),
      files: job.files,
      folders: job.folders,
      args: job.args,
    });
  }

  function fromWorker(message) {
    if (!current) return;
    switch (message.type) {
      case 'progress':
        progressBar.value = message.total ? message.done / message.total : 0;
        break;
      case 'report':
        addFailure(current, `${message.caption}: ${message.message}`);
        break;
      case 'usage': {
        const usage = document.createElement('pre');
        usage.className = 'usage';
        usage.textContent = message.text;
        current.box.append(usage);
        break;
      }
      case 'ask':
        askUser(message);
        break;
      case 'result':
        addResult(current, message);
        break;
      case 'done':
        finish({});
        break;
      case 'crash':
        finish({ crash: message.reason });
        break;
    }
  }

  function finish({ crash }) {
    if (!current) return;
    if (crash) addFailure(current, `${texts.stopped}: ${crash}`);
    if (answering !== null) {
      answering = null;
      dialog.close();
    }
    if (!current.results.children.length && !current.failures.children.length) {
      const none = document.createElement('li');
      none.className = 'nothing';
      none.textContent = texts.nothing;
      current.results.append(none);
    }
    current.box.dataset.state = 'done';
    statusLine.textContent = texts.finished(current.program);
    progressBar.value = 1;
    busy = false;
    current = null;
    dropZone.classList.remove('busy');
    for (const button of document.querySelectorAll('.pickers button, .program')) button.disabled = false;
  }

  // ---- Results, failures, the question ----
  function newRun(name, args) {
    const box = document.createElement('article');
    box.className = 'run';
    box.dataset.program = name;
    box.dataset.state = 'running';
    const heading = document.createElement('h3');
    heading.textContent = texts.run(name, args.join(', '));
    const results = document.createElement('ul');
    results.className = 'results';
    const failures = document.createElement('ul');
    failures.className = 'failures';
    box.append(heading, failures, results);
    runsBox.prepend(box);
    return { program: name, box, results, failures };
  }
  function addFailure(run, text) {
    const item = document.createElement('li');
    item.className = 'failure';
    item.textContent = text;
    run.failures.append(item);
  }
  function addResult(run, { name, blob, folder }) {
    const item = document.createElement('li');
    item.className = 'result';
    const link = document.createElement('a');
    const base = name.slice(name.lastIndexOf('/') + 1);
    link.href = URL.createObjectURL(blob);
    link.download = folder ? base + '.zip' : base;
    link.textContent = folder ? name + '/' : name;
    link.dataset.path = name;
    const size = document.createElement('span');
    size.className = 'size';
    size.textContent = (folder ? texts.folderZip + ', ' : '') + formatSize(blob.size);
    item.append(link, size);
    run.results.append(item);
  }

  const dialog = document.getElementById('question');
  let answering = null;
  function askUser({ id, caption, name, question }) {
    document.getElementById('question-caption').textContent = questionText(caption);
    document.getElementById('question-name').textContent = name;
    document.getElementById('question-text').textContent = questionText(question);
    answering = id;
    dialog.showModal();
    document.getElementById('answer-no').focus();
  }
  function answer(value) {
    if (answering === null) return;
    const id = answering;
    answering = null;
    dialog.close();
    if (worker) worker.postMessage({ type: 'answer', id, answer: value });
  }
  document.getElementById('answer-yes').addEventListener('click', () => answer(ANSWER_YES));
  document.getElementById('answer-no').addEventListener('click', () => answer(ANSWER_NO));
  // Escape, like No: the question never ends in a replaced file by accident.
  dialog.addEventListener('cancel', (event) => {
    event.preventDefault();
    answer(ANSWER_NO);
  });

  function formatSize(bytes) {
    if (bytes < 1024) return bytes + ' B';
    if (bytes < 1024 * 1024) return (bytes / 1024).toFixed(1) + ' KB';
    return (bytes / (1024 * 1024)).toFixed(1) + ' MB';
  }
  function compareCodeUnits(a, b) {
    return a < b ? -1 : a > b ? 1 : 0;
  }
  // assemble.mjs stands U+E000 for each '<' that could end or confuse the
  // embedding element; the texts hold no U+E000 of their own.
  function unescapeEmbedded(text) {
    return text.replace(/\uE000/g, '<');
  }
})();
