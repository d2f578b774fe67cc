-- Table url of data.mdb: every URL of the site being crawled, its crawl state and the results of
-- the analysis. The build creates the file from this text; the programs never create it.
PRAGMA journal_mode = WAL;

CREATE TABLE url (
    id INTEGER PRIMARY KEY AUTOINCREMENT, -- insertion order, never reused
    url TEXT,
    state INTEGER,          -- 0 pending, 1 done
    shoulu TEXT,            -- index status
    kuaizhao TEXT,          -- snapshot date
    zhuangtai INTEGER,      -- HTTP status code
    title TEXT,
    content TEXT,
    yuanchuangdu REAL,      -- originality ratio, e.g. 0.6667
    zishu REAL,             -- word count, may carry a fraction
    piaohong INTEGER        -- highlight count
);

-- Lookups of a link, marking a link done, and the incremental removal of duplicates go by url;
-- the next pending row and the pending count go by the pending rows alone, in id order (a done
-- row leaves this index, so marking a row done writes one index page, not two).
CREATE INDEX url_by_url ON url (url);
CREATE INDEX url_pending ON url (id) WHERE state = 0;

PRAGMA user_version = 1;
