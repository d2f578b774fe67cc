#include "updater/window/update_texts.h"

#include "common/text/charset.h"

namespace updater {

Text status_text(DownloadStatus status) {
    switch (status) {
    case DownloadStatus::connecting:
        return "正在连接Internet"_gbk;
    case DownloadStatus::connected:
        return "Internet连接已建立"_gbk;
    case DownloadStatus::resumable:
        return "服务器支持网络续传"_gbk;
    case DownloadStatus::not_resumable:
        return "服务器不支持网络续传"_gbk;
    case DownloadStatus::started:
        return "开始下载"_gbk;
    case DownloadStatus::finished:
        break;
    }
    return "下载完毕"_gbk;
}

MessageText message_text(UpdateMessage message) {
    switch (message) {
    case UpdateMessage::empty_address:
        return {
            {},
            "服务器地址为空或者新软件地址为空，或者手工打开set.ini文件，找到软件下载地址手工更新！"_gbk};
    case UpdateMessage::installed:
        return {"友情提示"_gbk, "软件更新完成，请重启软件即可。"_gbk};
    case UpdateMessage::download_failed:
        return {{}, "最新软件下载失败，请多试几次，可能是网络不稳定！"_gbk};
    case UpdateMessage::failed:
        break;
    }
    return {"友情提示"_gbk, "软件更新失败"_gbk};
}

} // namespace updater
