#!/usr/bin/python3
"""Writes the GB2312 files of assets/config/: the settings template and put.dat.

The files are committed; run this again after changing a text here:
    /usr/bin/python3 assets/tools/make_config.py
"""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
CONFIG = os.path.join(os.path.dirname(HERE), "config")

TEMPLATE = """[config]
; 服务的地址：内容服务器、网页与均衡服务器（kestrix-service 默认在本机）
servicehost=127.0.0.1
balancehost=127.0.0.1
website=http://127.0.0.1:10009/
; 状态栏滚动显示的客服联系方式
supportline=客服热线：400-000-2010    客服QQ：80000210
; 客户端的两个识别标记，须与服务端一致
headertype=QVCLNT
headerversion=QV0200
cpid=0
proxyType=0
proxyserver=127.0.0.1
proxyport=10010
ProxyPWCheck=0
proxyusername=
proxypassword=
"""

PUT_LINES = [
    "欢迎使用QuorvelVantelo2.0",
    "投资就要看日历，提前布局好收益",
    "国内首款前瞻资讯平台",
    "实盘操作最佳信息伙伴",
]


def write(name, text):
    with open(os.path.join(CONFIG, name), "wb") as f:
        f.write(text.replace("\n", "\r\n").encode("gbk"))


def main():
    os.makedirs(CONFIG, exist_ok=True)
    write("config.ini.template", TEMPLATE)
    write("put.dat", "\n".join(PUT_LINES) + "\n")


if __name__ == "__main__":
    main()
